#pragma once
// The outgoing-mail settings window: sender, server, port, secured connection,
// TLS version, connection mode, authentication and signature. It edits the
// preferences window's pending values only; they reach the application's
// settings when the preferences are confirmed. Its only way out is Close.
#include "prefswin/MovableModal.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace prefswin {

// The ten outgoing-mail values that the preferences window holds pending.
struct SmtpSettings {
    QString ExpEmail;
    QString UserName;
    QString UserPass; // plain text in memory only; never shown
    QString Server;
    int Port = 25;
    bool SecureSL = false;
    qint16 SSLType = 1;
    qint16 Mode = 1;
    bool Authentif = false;
    QString Signatur;
};

class WinSMTP : public MovableModalDialog {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 507;
    static constexpr int kDesignHeight = 342;

    // Pending: the values shown, written back by Close. HelpTags: the state of
    // the preferences window's help-tag box, which this window's tags follow.
    WinSMTP(SmtpSettings& Pending, bool HelpTags, QWidget* parent = nullptr);


    QLineEdit* EditFieldExpEmail() const { return m_exp; }
    QLineEdit* EditFieldSMTPserver() const { return m_server; }
    QLineEdit* EditFieldPortOut() const { return m_port; }
    QLineEdit* EditFieldUserNameOut() const { return m_user; }
    QLineEdit* EditFieldUserPassOut() const { return m_pass; }
    QLineEdit* EditFieldSSLTypeOut() const { return m_sslType; }
    QLineEdit* EditFieldSMTPMode() const { return m_mode; }
    QCheckBox* CheckBoxSSLout() const { return m_ssl; }
    QCheckBox* CheckBoxAuthentif() const { return m_auth; }
    QPlainTextEdit* TextAreaSignat() const { return m_signat; }
    QPushButton* PushButtonFermer() const { return m_close; }
    // The notice shown while authentication is on without a secured connection.
    QLabel* LabelAuthSansTls() const { return m_authWarning; }

    void PushButtonFermer_Pressed();

protected:
    void Opening() override;
    bool UsesHelpTags() const override { return false; } // follows the box, done in Opening
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildForm();
    void filterLine(QLineEdit* field, const QString& cleaned);
    void EditFieldPortOut_TextChanged();
    void TextAreaSignat_TextChanged();
    void CheckBoxAuthentif_ValueChanged();
    void updateAuthWarning();

    SmtpSettings& m_pending;
    bool m_helpTags = false;
    bool m_passTyped = false; // the stored password changes only when typed over
    QString m_portPrev = QStringLiteral("0");

    QLineEdit* m_exp = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_pass = nullptr;
    QLineEdit* m_sslType = nullptr;
    QLineEdit* m_mode = nullptr;
    QCheckBox* m_ssl = nullptr;
    QCheckBox* m_auth = nullptr;
    QPlainTextEdit* m_signat = nullptr;
    QLabel* m_authWarning = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace prefswin
