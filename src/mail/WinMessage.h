#pragma once
// The e-mail window: shows the newest message of the outgoing queue (sender,
// recipients, copies, blind copies, subject, body, the shared attachments),
// sends it (and, in a lot, the rest of the queue) through its SMTP socket, and
// ends every send with a report, a time-out, a retry or a logged failure.
//
// At most one exists at a time. It is movable-modal: a close request is
// refused while it is open; it closes only through its own close timer, after
// Cancel or at the end of a send.
#include "core/MvWindow.h"
#include "platform/SmtpSocket.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mail {

class AttachmentList;
struct LoadedAttachment;

// One message for the outgoing queue, as a producer hands it over.
struct QueuedMessage {
    QString exped;     // sender
    QString destNom;   // recipient's display name (for the batch log)
    QString destEmail; // To list
    QString destEmCc;  // Cc list
    QString destEmBcc; // Bcc list
    QString objet;     // subject
    QString corps;     // body
};
// Appends the message to every array of the queue at once.
void QueueMessage(const QueuedMessage& m);

// Opens the e-mail window on the newest queued message and returns once it has
// closed (the message sent, or the window cancelled).
void WriteQueuedMessage(QWidget* parent = nullptr);

class WinMessage : public MvDialog {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 590, kDesignHeight = 500;
    static constexpr int kMinWidth = 450, kMinHeight = 360;

    explicit WinMessage(QWidget* parent = nullptr);
    ~WinMessage() override;
    // The window that exists now, or nullptr.
    static WinMessage* Current();

    // ---- Public methods -----------------------------------------------------------
    void UpdtListPJ(bool Report);
    void UpdtMeFenetr();

    // ---- Handlers (the controls call them; so may the batch run and tests) ----------
    void PushButtonCancel_Pressed();
    void PushButtonSend_Pressed();
    void PushButtSuppPJ_Pressed();
    void PushButtAddPJ_Pressed();
    void ListboxPJ_DropObject(const QList<QUrl>& urls);
    void ListboxPJ_DoublePressed();
    bool ListboxPJ_CellPressed(int row);
    void TimerTimeOut_Action();
    void TimerReEssai_Action();
    void TimerClose_Action();

    // ---- Controls -----------------------------------------------------------------
    QLineEdit* EditFieldExped() const { return m_exped; }
    QLineEdit* EditFieldDestEmail() const { return m_to; }
    QLineEdit* EditFieldDestEmCc() const { return m_cc; }
    QLineEdit* EditFieldDestEmBcc() const { return m_bcc; }
    QLineEdit* EditFieldObjet() const { return m_subject; }
    QPlainTextEdit* TxtAreaMessage() const { return m_body; }
    QCheckBox* CheckBoxExpCc() const { return m_copyMe; }
    QPushButton* PushButtonSend() const { return m_send; }
    QPushButton* PushButtonCancel() const { return m_cancel; }
    QPushButton* PushButtAddPJ() const { return m_addPJ; }
    QPushButton* PushButtSuppPJ() const { return m_suppPJ; }
    AttachmentList* ListboxPJ() const { return m_listPJ; }
    QProgressBar* ProgBarSend() const { return m_progress; }
    QWidget* CanvDrag() const { return m_canvDrag; }
    platform::SmtpSocket WM_SocketSMTP;
    QTimer TimerClose;
    QTimer TimerTimeOut;
    QTimer TimerReEssai;

    // ---- Properties ---------------------------------------------------------------
    bool DrapEnvMail = false;
    bool DrapMovableModal = false;
    bool DrapMenuTemp = false;
    qint16 EssaiEnvNo = 0;
    QString NomDestinat;
    QStringList TabDestEmlErr;
    QStringList TabDestNomErr;
    bool DrapParLot = false;

protected:
    void closeEvent(QCloseEvent* event) override; // Event_CancelClosing
    void reject() override;                       // Escape presses Cancel

private:
    void _CreateControls0();
    void Layout();
    void Event_Opening();
    void FermeFentr();
    void EnabDisBtns(bool edit, bool cancel);
    void EnabDisListBtns(int count);
    void AffCanvDrag(int left, int top, int width, int height);
    int FormatTxtFields();
    void SendMessage(int NbRetFormTxtF, int FinEmails);
    bool buildOne(QList<LoadedAttachment>& attachments, bool& attachmentsLoaded);
    void WM_SocketVideReset(int lastIndex);
    void WM_SocketSMTP_MessageSent(const platform::SmtpMessage& m);
    void WM_SocketSMTP_ServerError(qint64 code, const QString& text, const platform::SmtpMessage& m);
    void WM_SocketSMTP_Error(int number, const QString& text);
    void WM_SocketSMTP_MailSent();
    void cleanField(QLineEdit* field, int kind);
    void logPendingFailures();
    void backToEditing();
    void waitForRetry();
    void closeAfterSend();
    void showIfThere(bool visible);

    QLineEdit* m_exped = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_cc = nullptr;
    QLineEdit* m_bcc = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QCheckBox* m_copyMe = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_addPJ = nullptr;
    QPushButton* m_suppPJ = nullptr;
    AttachmentList* m_listPJ = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_canvDrag = nullptr;
    QLabel* m_labExped = nullptr;
    QLabel* m_labTo = nullptr;
    QLabel* m_labCc = nullptr;
    QLabel* m_labBcc = nullptr;
    QLabel* m_labObjet = nullptr;
    QLabel* m_labPJ = nullptr;
};

} // namespace mail
