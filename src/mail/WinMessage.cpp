/*
 * The modal e-mail window: it takes queued messages from the seven parallel Wmess lists of
 * AppProps, checks and normalises their fields, builds them into the SMTP socket's message list,
 * and reacts to the socket's signals and to three timers until it closes. WriteQueuedMessage
 * creates the window, whose constructor builds the controls, lays them out and runs Event_Opening;
 * it then fills the fields through UpdtMeFenetr and runs exec. Send runs FormatTxtFields, then
 * SendMessage, which loops through the rest of the queue with buildOne and hands everything to the
 * socket. Each built message leaves a key in TabDestEmlErr and a name in TabDestNomErr, and
 * MessageSent removes them again. MailSent, TimerTimeOut_Action and Cancel then return the window
 * to the user, wait for TimerReEssai, or close it through TimerClose and FermeFentr. In a batch
 * run, failures go to Etat().TxtLogErr instead of dialogs.
 */
#include "WinMessage.h"

#include "app/App.h"
#include "mail/ClickVariants.h"
#include "core/DialogBox.h"
#include "core/EmailLists.h"
#include "core/FileTypes.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/PrefsFolder.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "mail/AttachmentList.h"
#include "mail/MailRules.h"
#include "mail/MessageBuilder.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUuid>
#include <QVBoxLayout>

namespace mail {

// One listed file as buildOne read it for the whole lot. The defaults (Unreadable, empty path)
// stand for an entry that no longer exists, and buildOne leaves such an entry out without a word.
struct LoadedAttachment {
    AttachmentRead read = AttachmentRead::Unreadable;
    QString path; // empty: gone since it was listed
    MailAttachment attachment;
};

namespace {

// The window most recently constructed and not yet destroyed; Current returns it. The destructor
// clears it only while it still points to that window.
WinMessage* g_current = nullptr;

// The opening of every internal error text in this file; the function name and the details follow
// it.
const QString kErrPrefix = QStringLiteral("Error ! Please contact the authors, ");

QString eol()
{
    return platform::platformEol();
}

// The translucent panel laid over the attachments list while files are
// dragged over it.
class DropOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 77)); // 70 % transparent black
        p.drawRoundedRect(rect(), 4, 4);
    }
};

// Without a primary screen, the rectangle checks fall back to a 1280 x 800 screen.
QSize firstScreenSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1280, 800);
}

// The last index as an int: -1 for an empty list, which is the value the -1 tests and the error
// texts below work with.
int lastIndex(const QStringList& l)
{
    return int(l.size()) - 1;
}

} // namespace

// ---- The queue, from outside the window -----------------------------------------

void QueueMessage(const QueuedMessage& m)
{
    // The same position in all seven lists makes up one message. UpdtMeFenetr takes them back from
    // the ends, so the message queued last is shown first.
    AppProperties& a = AppProps();
    a.WmessExped.append(m.exped);
    a.WmessDestNom.append(m.destNom);
    a.WmessDestEmail.append(m.destEmail);
    a.WmessDestEmCc.append(m.destEmCc);
    a.WmessDestEmBcc.append(m.destEmBcc);
    a.WmessObjet.append(m.objet);
    a.WmessCorpsM.append(m.corps);
}

void WriteQueuedMessage(QWidget* parent)
{
    // Only the To list is tested; UpdtMeFenetr checks all seven lists before it takes anything.
    if (AppProps().WmessDestEmail.isEmpty())
        return;
    // UpdtMeFenetr must run before exec so that the window opens with the last queued message
    // already in its fields.
    WinMessage w(parent);
    w.UpdtMeFenetr();
    w.exec();
}

// ---- Building ----------------------------------------------------------------------

WinMessage::WinMessage(QWidget* parent) : MvDialog(parent)
{
    // The order below matters: the click variants need the controls to exist, and Layout resizes
    // to the design size, which Event_Opening uses when it builds the default rectangle.
    setObjectName(QStringLiteral("WinMessage"));
    setModal(true);
    setWindowTitle(Localisation::WinMess_Title());
    // CustomizeWindowHint drops the default title bar buttons, and no close button hint is given
    // back here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    g_current = this;
    _CreateControls0();
    InstallMessageClickVariants(this);
    Layout();
    Event_Opening();
}

WinMessage::~WinMessage()
{
    // A window that goes without its own close still gives the idle flag back.
    if (DrapMovableModal)
        Fncts::DrapMenu = DrapMenuTemp;
    if (g_current == this)
        g_current = nullptr;
}

WinMessage* WinMessage::Current()
{
    return g_current;
}

void WinMessage::_CreateControls0()
{
    // Every field label is right-aligned in a fixed column 80 pixels wide, so the fields line up
    // in the grid's second column.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFixedWidth(80);
        return l;
    };
    auto field = [this](const char* name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("TxtAreaMessage"));
    m_body->setTabChangesFocus(true);
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sample text only; UpdtMeFenetr replaces it with the queued body.
    m_body->setPlainText(QStringLiteral("Bla bla bla\r\nEt gna gna gna\r\nGroowwww"));

    m_cancel = new QPushButton(Localisation::Btn_Annuler(), this);
    m_cancel->setObjectName(QStringLiteral("PushButtonCancel"));
    m_send = new QPushButton(Localisation::Btn_Envoyer(), this);
    m_send->setObjectName(QStringLiteral("PushButtonSend"));
    for (QPushButton* b : {m_cancel, m_send})
        b->setMinimumWidth(90);
    m_cancel->setAutoDefault(false);
    // Send is the default button, so Enter in a line field sends. Cancel never takes the default
    // role, even while it has focus.
    m_send->setDefault(true);

    m_labTo = label("StaticTextDestinat", Localisation::StText_Destinat());
    m_to = field("EditFieldDestEmail");
    m_labObjet = label("StaticTextObj", Localisation::StText_Objet());
    m_subject = field("EditFieldObjet");

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgBarSend"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage; it is shown only while
    // a send is under way.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(16);
    m_progress->hide();

    m_labCc = label("StaticTextDestCc", Localisation::StText_DestCc());
    m_cc = field("EditFieldDestEmCc");
    m_labExped = label("StaticTextExped", Localisation::StText_Exped());
    // The box carries the Cc label text. When checked, buildOne passes the Cc field through
    // CcWithSender, which adds the sender unless the sender is already a recipient.
    m_copyMe = new QCheckBox(Localisation::StText_DestCc(), this);
    m_copyMe->setObjectName(QStringLiteral("CheckBoxExpCc"));
    m_labBcc = label("StaticTextDestBcc", Localisation::StText_DestBcc());
    m_bcc = field("EditFieldDestEmBcc");

    m_labPJ = new QLabel(Localisation::StText_PJ(), this);
    m_labPJ->setObjectName(QStringLiteral("StaticTextPJ"));
    m_labPJ->setFixedWidth(25);
    m_labPJ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_suppPJ = new QPushButton(QStringLiteral("-"), this);
    m_suppPJ->setObjectName(QStringLiteral("PushButtSuppPJ"));
    m_addPJ = new QPushButton(QStringLiteral("+"), this);
    m_addPJ->setObjectName(QStringLiteral("PushButtAddPJ"));
    for (QPushButton* b : {m_suppPJ, m_addPJ}) {
        // The fixed size is taken at once, so 860 can already read the buttons' real height.
        b->setFixedSize(28, qMax(20, b->minimumSizeHint().height()));
        b->setAutoDefault(false);
    }
    m_listPJ = new AttachmentList(this);
    m_listPJ->setObjectName(QStringLiteral("ListboxPJ"));
    m_listPJ->setMinimumHeight(44);
    m_listPJ->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The list is as tall as the two stacked buttons plus their 4-pixel gap, and at least 44
    // pixels.
    m_listPJ->setFixedHeight(qMax(44, 2 * m_addPJ->height() + 4));
    m_listPJ->setToolTip(Localisation::ListboxPJ_HT());
    // Sample rows; Event_Opening replaces them through UpdtListPJ.
    m_listPJ->setRows({QStringLiteral("Pièce jointe 1"), QStringLiteral("Pièce jointe 2"),
                       QStringLiteral("Pièce jointe 3")});

    m_canvDrag = new DropOverlay(this);
    m_canvDrag->setObjectName(QStringLiteral("CanvDrag"));
    // The overlay only shows: it lets mouse events through to the widgets beneath it and never
    // takes focus.
    m_canvDrag->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_canvDrag->setFocusPolicy(Qt::NoFocus);
    m_canvDrag->setEnabled(false);
    m_canvDrag->hide();

    // The three timers are one-shot and are started by hand. The 10-second timeout is replaced in
    // Event_Opening by BatchTmOutEml seconds. The 2-second retry gap applies to batch runs, and
    // the 100 ms close tick drives the two-step close in TimerClose_Action.
    TimerTimeOut.setSingleShot(true);
    TimerTimeOut.setInterval(10000);
    TimerReEssai.setSingleShot(true);
    TimerReEssai.setInterval(2000);
    TimerClose.setSingleShot(true);
    TimerClose.setInterval(100);

    m_exped = field("EditFieldExped");

    // Black on white while editable; a disabled field keeps the style's look.
    for (QWidget* f : std::initializer_list<QWidget*>{m_exped, m_to, m_cc, m_bcc, m_subject, m_body}) {
        QPalette p = f->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Base, Qt::white);
            p.setColor(g, QPalette::Text, Qt::black);
        }
        f->setPalette(p);
    }

    // Focus order: the recipients first, the sender last.
    QWidget::setTabOrder(m_to, m_cc);
    QWidget::setTabOrder(m_cc, m_bcc);
    QWidget::setTabOrder(m_bcc, m_subject);
    QWidget::setTabOrder(m_subject, m_body);
    QWidget::setTabOrder(m_body, m_copyMe);
    QWidget::setTabOrder(m_copyMe, m_cancel);
    QWidget::setTabOrder(m_cancel, m_send);
    QWidget::setTabOrder(m_send, m_suppPJ);
    QWidget::setTabOrder(m_suppPJ, m_addPJ);
    QWidget::setTabOrder(m_addPJ, m_listPJ);
    QWidget::setTabOrder(m_listPJ, m_exped);

    connect(m_cancel, &QPushButton::clicked, this, &WinMessage::PushButtonCancel_Pressed);
    connect(m_send, &QPushButton::clicked, this, &WinMessage::PushButtonSend_Pressed);
    // cleanField's setText fires textChanged again; that second call finds nothing left to clean
    // and stops.
    connect(m_to, &QLineEdit::textChanged, this, [this] { cleanField(m_to, int(FieldKind::Recipients)); });
    connect(m_cc, &QLineEdit::textChanged, this, [this] { cleanField(m_cc, int(FieldKind::Recipients)); });
    connect(m_bcc, &QLineEdit::textChanged, this, [this] { cleanField(m_bcc, int(FieldKind::Recipients)); });
    connect(m_subject, &QLineEdit::textChanged, this, [this] { cleanField(m_subject, int(FieldKind::Subject)); });
    connect(m_exped, &QLineEdit::textChanged, this, [this] { cleanField(m_exped, int(FieldKind::Sender)); });
    connect(&WM_SocketSMTP, &platform::SmtpSocket::MailSent, this, &WinMessage::WM_SocketSMTP_MailSent);
    connect(&WM_SocketSMTP, &platform::SmtpSocket::ServerError, this, &WinMessage::WM_SocketSMTP_ServerError);
    connect(&WM_SocketSMTP, &platform::SmtpSocket::Error, this, &WinMessage::WM_SocketSMTP_Error);
    connect(&WM_SocketSMTP, &platform::SmtpSocket::MessageSent, this, &WinMessage::WM_SocketSMTP_MessageSent);
    connect(&TimerClose, &QTimer::timeout, this, &WinMessage::TimerClose_Action);
    connect(m_suppPJ, &QPushButton::clicked, this, &WinMessage::PushButtSuppPJ_Pressed);
    connect(m_addPJ, &QPushButton::clicked, this, &WinMessage::PushButtAddPJ_Pressed);
    // ListboxPJ_CellPressed answers true when it took the press, which happens only for an
    // Alt-press while the list can be edited.
    m_listPJ->pressHook = [this](int row) { return ListboxPJ_CellPressed(row); };
    connect(m_listPJ, &AttachmentList::dropped, this, &WinMessage::ListboxPJ_DropObject);
    // A drag over the list lays the overlay exactly over the list's rectangle. A negative size, as
    // at 924, hides it again.
    connect(m_listPJ, &AttachmentList::dragEntered, this, [this] {
        const QRect r = m_listPJ->geometry();
        AffCanvDrag(r.left(), r.top(), r.width(), r.height());
    });
    connect(m_listPJ, &AttachmentList::dragLeft, this, [this] { AffCanvDrag(0, 0, -1, -1); });
    connect(m_listPJ, &AttachmentList::doubleClicked, this, &WinMessage::ListboxPJ_DoublePressed);
    connect(&TimerTimeOut, &QTimer::timeout, this, &WinMessage::TimerTimeOut_Action);
    connect(&TimerReEssai, &QTimer::timeout, this, &WinMessage::TimerReEssai_Action);
}

void WinMessage::Layout()
{
    // Grid rows: 0 sender with the copy box, 1 to 4 the To, Cc, Bcc and subject fields, 5 the body
    // (the only row that grows), 6 the attachments, 7 the progress bar and buttons.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(19, 8, 20, 12);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);

    grid->addWidget(m_labExped, 0, 0);
    auto* senderRow = new QHBoxLayout;
    senderRow->setSpacing(8);
    senderRow->addWidget(m_exped, 1);
    senderRow->addWidget(m_copyMe);
    grid->addLayout(senderRow, 0, 1);
    grid->addWidget(m_labTo, 1, 0);
    grid->addWidget(m_to, 1, 1);
    grid->addWidget(m_labCc, 2, 0);
    grid->addWidget(m_cc, 2, 1);
    grid->addWidget(m_labBcc, 3, 0);
    grid->addWidget(m_bcc, 3, 1);
    grid->addWidget(m_labObjet, 4, 0);
    grid->addWidget(m_subject, 4, 1);
    grid->addWidget(m_body, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);

    auto* pjRow = new QHBoxLayout;
    pjRow->setSpacing(6);
    auto* pjButtons = new QVBoxLayout;
    pjButtons->setSpacing(4);
    pjButtons->addWidget(m_addPJ);
    pjButtons->addWidget(m_suppPJ);
    pjButtons->addStretch(1);
    pjRow->addWidget(m_labPJ, 0, Qt::AlignTop);
    pjRow->addLayout(pjButtons);
    pjRow->addWidget(m_listPJ, 1);
    grid->addLayout(pjRow, 6, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addWidget(m_progress, 1, Qt::AlignVCenter);
    bottom->addStretch(0);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_send);
    grid->addLayout(bottom, 7, 0, 1, 2);
    grid->setRowMinimumHeight(7, 28);

    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(true);
    resize(kDesignWidth, kDesignHeight);
}

// ---- Opening and closing ------------------------------------------------------------

void WinMessage::Event_Opening()
{
    // While DrapMovableModal holds, closeEvent refuses every close; only FermeFentr clears it.
    // DrapMenu is turned off for the window's life, and its earlier value is kept for closeEvent
    // or the destructor.
    DrapMovableModal = true;
    DrapMenuTemp = Fncts::DrapMenu;
    Fncts::DrapMenu = false;

    AppProperties& a = AppProps();
    const QSize screen = firstScreenSize();
    // The stored rectangle is used only when RectAccepted allows it against the minimum size and
    // this screen. Otherwise the design size, which Layout set, is centred and stored, so it is
    // remembered even if the window is never moved.
    if (RectAccepted(a.WinMessC, QSize(kMinWidth, kMinHeight), screen)) {
        setGeometry(a.WinMessC[0], a.WinMessC[1], a.WinMessC[2], a.WinMessC[3]);
    } else {
        a.WinMessC = DefaultRect(size(), screen);
        setGeometry(a.WinMessC[0], a.WinMessC[1], width(), height());
    }
    // Seconds to milliseconds; BatchTmOutEml 30 gives a 30000 ms limit on a whole send.
    // TimerTimeOut_Action brings the interval back to this value after the 100 ms shortcut of
    // WM_SocketSMTP_Error.
    TimerTimeOut.setInterval(int(a.BatchTmOutEml) * 1000);
    // The remembered attachments are cleaned silently on opening; only additions the user makes
    // bring up the report dialog.
    UpdtListPJ(false);
    m_copyMe->setChecked(a.EmCcMoi);
    EnabDisBtns(true, true);
}

void WinMessage::closeEvent(QCloseEvent* event)
{
    // While a send or a close is under way, a close from the title bar or the system only beeps.
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        event->ignore();
        return;
    }
    AppProperties& a = AppProps();
    // Messages still queued when the window closes are dropped. In a batch run each is logged with
    // its name and To address first.
    if (!a.WmessDestEmail.isEmpty()) {
        // In a batch run the messages dropped here would otherwise vanish
        // without a word.
        if (BatchMode())
            for (int k = 0; k < a.WmessDestEmail.size(); ++k)
                Etat().TxtLogErr += LogLine(a.WmessDestNom.value(k), QStringLiteral(" - ") + a.WmessDestEmail[k]);
        for (QStringList* l : {&a.WmessExped, &a.WmessDestNom, &a.WmessDestEmail, &a.WmessDestEmCc, &a.WmessDestEmBcc,
                               &a.WmessObjet, &a.WmessCorpsM})
            l->clear();
    }
    MailState& st = Etat();
    // The first window closed while no model subject is stored gives the model its subject and
    // body, which MemEmailFile then writes. A stored body without a subject is reported as an
    // internal error.
    if (st.MemEmailObj.isEmpty()) {
        if (!st.MemEmailCorps.isEmpty())
            Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("WinMessage.CancelClose :") + eol() +
                                 QStringLiteral("MemEmailObj is '' but not MemEmailCorps."));
        st.MemEmailObj = m_subject->text();
        st.MemEmailCorps = m_body->toPlainText();
    }
    // A window reduced to a zero size is restored first, so a zero rectangle is never stored.
    if (width() == 0 && height() == 0)
        showNormal();
    const QRect g = geometry();
    // The rectangle is stored as four qint16 values; RectAccepted checks them again at the next
    // opening.
    a.WinMessC = {qint16(g.left()), qint16(g.top()), qint16(g.width()), qint16(g.height())};
    a.EmCcMoi = m_copyMe->isChecked();
    Fncts::DrapMenu = DrapMenuTemp;
    Fncts::WAcrashWinClose(this);
    event->accept();
    // Closing the dialog with Rejected ends the exec started in WriteQueuedMessage.
    QDialog::done(QDialog::Rejected);
}

// While Cancel is disabled (during a batch close or a retry wait), Escape does nothing.
void WinMessage::reject()
{
    // Escape presses Cancel; nothing else closes the window.
    if (m_cancel->isEnabled())
        m_cancel->click();
}

void WinMessage::FermeFentr()
{
    // Clearing the flag first is what lets closeEvent accept this close.
    DrapMovableModal = false;
    close();
}

void WinMessage::EnabDisBtns(bool edit, bool cancel)
{
    // One switch for all the editable controls and Send; Cancel is switched apart, so it stays
    // usable during a send to stop it.
    for (QWidget* w : std::initializer_list<QWidget*>{m_exped, m_copyMe, m_to, m_cc, m_bcc, m_subject, m_body, m_send})
        w->setEnabled(edit);
    m_cancel->setEnabled(cancel);
    // DrapEnvMail decides the caption: stop during a send, cancel otherwise.
    m_cancel->setText(DrapEnvMail ? Localisation::Btn_Arreter() : Localisation::Btn_Annuler());
    if (edit) {
        EnabDisListBtns(int(AppProps().WmessPJ.size()));
    } else {
        m_addPJ->setEnabled(false);
        m_suppPJ->setEnabled(false);
    }
}

// Cancel has two roles. During a send it drops the socket's messages, logs what was pending in a
// batch run, and gives the window back. Otherwise it starts the close: DrapEnvMail is set so that
// the first TimerClose tick calls FermeFentr.
void WinMessage::PushButtonCancel_Pressed()
{
    TimerReEssai.stop();
    TimerTimeOut.stop();
    if (DrapEnvMail) {
        // With no messages the index passed is -1, so the reset only purges and closes the socket.
        WM_SocketVideReset(int(WM_SocketSMTP.Messages.size()) - 1);
        showIfThere(false);
        // In a batch run what did not go out is a failure of the run.
        if (BatchMode())
            logPendingFailures();
        TabDestEmlErr.clear();
        TabDestNomErr.clear();
        DrapEnvMail = false;
        Fncts::PlayT(Fncts::Zoum(), true);
        EnabDisBtns(true, true);
        return;
    }
    EnabDisBtns(false, false);
    DrapEnvMail = true;
    TimerClose.start();
}

// kind carries a FieldKind as an int. A change shows as a single beep.
void WinMessage::cleanField(QLineEdit* field, int kind)
{
    const QString text = field->text();
    const QString cleaned = CleanFieldText(FieldKind(kind), text);
    if (cleaned == text)
        return;
    Fncts::BeepNbT(1);
    field->setText(cleaned);
}

void WinMessage::showIfThere(bool visible)
{
    if (m_progress)
        m_progress->setVisible(visible);
}

// ---- Queue intake and field check ---------------------------------------------------

void WinMessage::UpdtMeFenetr()
{
    // Any of the seven lists being empty is an internal error, and the fields are left as they
    // are.
    AppProperties& a = AppProps();
    if (a.WmessExped.isEmpty() || a.WmessDestNom.isEmpty() || a.WmessDestEmail.isEmpty() ||
        a.WmessDestEmCc.isEmpty() || a.WmessDestEmBcc.isEmpty() || a.WmessObjet.isEmpty() || a.WmessCorpsM.isEmpty()) {
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("UpdtMeFenetr") + eol() +
                             QStringLiteral("the outgoing e-mail queue is empty or uneven"));
        return;
    }
    // Each call consumes one message from the end of every list.
    m_exped->setText(a.WmessExped.takeLast());
    NomDestinat = a.WmessDestNom.takeLast();
    m_to->setText(a.WmessDestEmail.takeLast());
    m_cc->setText(a.WmessDestEmCc.takeLast());
    m_bcc->setText(a.WmessDestEmBcc.takeLast());
    m_subject->setText(a.WmessObjet.takeLast());
    m_body->setPlainText(a.WmessCorpsM.takeLast());
    // Puts the cursor at the start so the body opens at its top.
    QTextCursor c = m_body->textCursor();
    c.movePosition(QTextCursor::Start);
    m_body->setTextCursor(c);
}

// Returns 0 when the fields pass, 1 when a problem was logged in a batch run, and 2 when a dialog
// told the user. The recipient and sender fields are rewritten before the check, so the check and
// buildOne see the same text.
int WinMessage::FormatTxtFields()
{
    for (QLineEdit* f : {m_to, m_cc, m_bcc})
        f->setText(NormaliseRecipientField(f->text()));
    m_exped->setText(Fncts::VrifLabelEmail(m_exped->text(), false));
    update();

    const FieldProblem p = CheckFields(m_exped->text(), m_to->text(), m_cc->text(), m_bcc->text(), m_subject->text());
    if (p.kind == FieldProblem::None)
        return 0;
    if (p.kind == FieldProblem::NoSubject) {
        Fncts::BeepNbT(1);
        if (BatchMode()) {
            Etat().TxtLogErr += LogLine(NomDestinat, QStringLiteral(" <") + m_to->text() + QStringLiteral("> - ") +
                                                         Localisation::Txt_Pas_EmObjet());
            return 1;
        }
        Fncts::MyDialogBox(Localisation::Txt_Pas_EmObjet(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           nullptr, true);
        return 2;
    }
    if (BatchMode()) {
        if (p.text != Localisation::StText_Destinat())
            Fncts::BeepNbT(1);
        Etat().TxtLogErr += LogLine(NomDestinat, QStringLiteral(" - ") + p.text);
        return 1;
    }
    Fncts::BeepNbT(1);
    const QString t = Localisation::Txt_EmailPasValide();
    // The field's label and text go between the first and second pieces of Txt_EmailPasValide.
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + p.text + Fncts::FracTexte(t, 2), QString(), Localisation::Btn_Ok(),
                       QString(), QString(), 0, nullptr, true);
    return 2;
}

// ---- Sending -------------------------------------------------------------------------

void WinMessage::PushButtonSend_Pressed()
{
    const int r = FormatTxtFields();
    // 2 means the user has already been shown the problem; the window stays open for editing.
    if (r == 2)
        return;
    if (r != 0 && r != 1) {
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("PushButtonSend") + eol() +
                             QStringLiteral("FormatTxtFields didn't return 0, 1 or 2 but returns ") + QString::number(r));
        return;
    }
    // A new send must start with no leftover keys, names or socket messages. This is reported but
    // not stopped.
    if (!TabDestEmlErr.isEmpty() || !TabDestNomErr.isEmpty() || !WM_SocketSMTP.Messages.isEmpty())
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("PushButtonSend") + eol() +
                             QStringLiteral("They should be empty") + eol() + QStringLiteral("TabDestEmlErr.LastIndex = ") +
                             QString::number(lastIndex(TabDestEmlErr)) + eol() +
                             QStringLiteral("TabDestNomErr.LastIndex = ") + QString::number(lastIndex(TabDestNomErr)) +
                             eol() + QStringLiteral("WM_SocketSMTP.Messages.LastIndex = ") +
                             QString::number(WM_SocketSMTP.Messages.size() - 1));
    DrapEnvMail = true;
    showIfThere(true);
    EnabDisBtns(false, true);
    const QStringList& queue = AppProps().WmessDestEmail;
    // EssaiEnvNo counts attempts. When more messages are queued, the lot starts at 3, so MailSent
    // never retries it. A single message starts at 1, and each TimerReEssai click adds one, giving
    // at most three attempts in a batch run.
    if (EssaiEnvNo == 0) {
        DrapParLot = !queue.isEmpty();
        EssaiEnvNo = DrapParLot ? 3 : 1;
    } else {
        ++EssaiEnvNo;
    }
    // The last queue index tells SendMessage how many more messages to take in: 1 means two more,
    // -1 means none.
    SendMessage(r, lastIndex(queue));
}

// Each turn of the loop deals with the message now in the fields, then takes in the next queued
// one while FinEmails >= 0, and stops when the decrement reaches -2. With FinEmails 1: build,
// take, 0; build, take, -1; build, -2 and stop. That makes three messages.
void WinMessage::SendMessage(int NbRetFormTxtF, int FinEmails)
{
    const AppProperties& a = AppProps();
    const QString where = kErrPrefix + QStringLiteral("SendMessage") + eol();
    WM_SocketSMTP.Address = a.ServerSMTP;
    WM_SocketSMTP.Port = a.PortOut;
    // Only SSL types 1, 3, 4 and 5 and SMTP modes 0 and 1 are passed on; any other value is
    // reported, and the socket keeps what it had.
    if (a.SSLTypeOut == 1 || a.SSLTypeOut == 3 || a.SSLTypeOut == 4 || a.SSLTypeOut == 5)
        WM_SocketSMTP.SSLConnectionType = a.SSLTypeOut;
    else
        Fncts::MsgErrInterne(where + QStringLiteral("App.SSLTypeOut = ") + QString::number(a.SSLTypeOut));
    if (a.ModeSMTP == 0 || a.ModeSMTP == 1)
        WM_SocketSMTP.SMTPConnectionType = a.ModeSMTP;
    else
        Fncts::MsgErrInterne(where + QStringLiteral("App.ModeSMTP = ") + QString::number(a.ModeSMTP));
    WM_SocketSMTP.SSLEnabled = a.SecureSLout;
    if (a.AuthentifOut) {
        WM_SocketSMTP.Username = a.UserNameOut;
        WM_SocketSMTP.Password = a.UserPassOut;
    } else {
        WM_SocketSMTP.Username.clear();
    }

    // Filled by the first buildOne and reused for every message of the lot, so the files are read
    // once.
    QList<LoadedAttachment> attachments;
    bool attachmentsLoaded = false;
    while (true) {
        switch (NbRetFormTxtF) {
        case 0:
            // A false result from buildOne has already been shown or logged; the message is simply
            // not added.
            buildOne(attachments, attachmentsLoaded);
            break;
        case 1:
            if (!BatchMode()) {
                Fncts::MsgErrInterne(where + QStringLiteral(
                                                 "(NbRetFormTxtF = 1) and (not(WinMain.TxtLogErr.Left(1) = '*'))"));
                FinEmails = -1;
            }
            break;
        case 2:
            // A 2 from a queued message (a dialog outside a batch run) stops the intake of the
            // rest.
            if (FinEmails >= 0) {
                Fncts::MsgErrInterne(where + QStringLiteral("FinEmails = ") + QString::number(FinEmails) +
                                     QStringLiteral(", it should be -1"));
                FinEmails = -1;
            }
            break;
        default:
            Fncts::MsgErrInterne(where + QStringLiteral("FormatTxtFields didn't return 0, 1 or 2 but returns ") +
                                 QString::number(NbRetFormTxtF));
            FinEmails = -1;
            break;
        }
        if (FinEmails >= 0) {
            UpdtMeFenetr();
            NbRetFormTxtF = FormatTxtFields();
        }
        if (--FinEmails <= -2)
            break;
    }

    // The timeout covers the whole SendMail. MailSent stops it, and if it fires first
    // TimerTimeOut_Action ends the send.
    if (!WM_SocketSMTP.Messages.isEmpty()) {
        if (TimerTimeOut.isActive())
            Fncts::MsgErrInterne(where + QStringLiteral("TimerTimeOut should be Off"));
        TimerTimeOut.start();
        WM_SocketSMTP.SendMail();
        return;
    }
    if (!TabDestEmlErr.isEmpty() || !TabDestNomErr.isEmpty())
        Fncts::MsgErrInterne(where + QStringLiteral("They should be -1") + eol() +
                             QStringLiteral("TabDestEmlErr.LastIndex = ") + QString::number(lastIndex(TabDestEmlErr)) +
                             eol() + QStringLiteral("TabDestNomErr.LastIndex = ") +
                             QString::number(lastIndex(TabDestNomErr)));
    // Nothing reached the socket. In a batch run DrapEnvMail is still true from
    // PushButtonSend_Pressed, so the first TimerClose tick closes the window.
    WM_SocketVideReset(-1);
    showIfThere(false);
    if (BatchMode()) {
        m_cancel->setEnabled(false);
        TimerClose.start();
        return;
    }
    // Nothing went to the socket: the user gets the window back to correct it.
    backToEditing();
}

// One message from the window's fields into the socket's list. False when it
// could not be built.
bool WinMessage::buildOne(QList<LoadedAttachment>& attachments, bool& attachmentsLoaded)
{
    const QString sender = m_exped->text();
    const QString to = m_to->text();
    const QString bcc = m_bcc->text();
    QString cc = m_cc->text();
    // Only the Cc field's text changes; the field itself keeps what the user typed.
    if (m_copyMe->isChecked())
        cc = CcWithSender(sender, to, cc, bcc);
    const QString text = m_body->toPlainText();
    const QString body = BodyToSend(text);
    // The body field is given a final line end when it has none, as BodyToSend gives the sent
    // body.
    if (!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
        m_body->setPlainText(text + eol());
    // An empty To field gives three beeps and an internal error, and no message is built.
    if (to.isEmpty()) {
        Fncts::BeepNbT(3);
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("SendMessage") + eol() +
                             QStringLiteral("DestEmail shouldn't be empty !"));
        return false;
    }

    // The files are read once for the whole lot.
    if (!attachmentsLoaded) {
        attachmentsLoaded = true;
        const QStringList& pj = AppProps().WmessPJ;
        // One budget of 25 MiB (26214400 bytes) shared by all the files: after a 20 MiB file the
        // room left is 5 MiB, so a 6 MiB file that follows comes back as TooLarge.
        qint64 room = kMaxAttachmentBytes;
        for (int i = 0; i < pj.size(); ++i) {
            LoadedAttachment la;
            // An entry that no longer exists keeps its place with an empty path, which makes
            // buildOne leave it out.
            if (!Fncts::PasNil_Existe_Alias(pj[i], true)) {
                attachments.append(la);
                continue;
            }
            la.read = ReadAttachment(Fncts::GetItemMoT_f(pj[i], true), room, la.attachment.data);
            room -= la.attachment.data.size();
            la.path = pj[i];
            // The position keeps names apart: "report.pdf" at index 0 goes out as "report 1.pdf".
            la.attachment.name = AttachmentName(pj[i], i);
            la.attachment.mimeType = RetTypeMimePJ(Fncts::Extension_f(pj[i], true));
            attachments.append(la);
        }
    }
    OutgoingMessage m;
    m.from = sender;
    m.to = RecipientItems(to);
    m.cc = RecipientItems(cc);
    m.bcc = RecipientItems(bcc);
    m.subject = m_subject->text();
    m.body = body;
    // One unreadable or oversized file stops this message before anything reaches the socket. It
    // is logged in a batch run, or shown with its path in a dialog.
    for (const LoadedAttachment& la : attachments) {
        if (la.read == AttachmentRead::Ok) {
            m.attachments.append(la.attachment);
            continue;
        }
        if (la.path.isEmpty())
            continue; // gone since it was listed: left out, as the list would drop it
        // A listed file that cannot be read, or one too many: the message does
        // not go without it.
        const QString why = la.read == AttachmentRead::TooLarge
                                ? Fncts::FracTexte(Localisation::Txt_PJtropLourdes(), 1) +
                                      QString::number(kMaxAttachmentsMo) +
                                      Fncts::FracTexte(Localisation::Txt_PJtropLourdes(), 2)
                                : Localisation::Txt_PbLectFich();
        Fncts::BeepNbT(1);
        if (BatchMode())
            Etat().TxtLogErr += LogLine(NomDestinat, QStringLiteral(" - ") + la.path + QStringLiteral(" : ") + why);
        else
            Fncts::MyDialogBox(why, la.path, Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
        return false;
    }
    // A fresh UUID per message makes both the Message-ID and the part boundary, and the current
    // date and time is the Date header.
    const platform::SmtpMessage s =
        BuildSmtpMessage(m, QDateTime::currentDateTime(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The key is To, TAB, Cc, TAB, Bcc, as MessageSent rebuilds it from the sent message. Two
    // messages with the same recipients give two equal keys, and each report removes one.
    TabDestEmlErr.append(s.ToAddress + QLatin1Char('\t') + s.CCAddress + QLatin1Char('\t') + s.BCCAddress);
    TabDestNomErr.append(NomDestinat);
    WM_SocketSMTP.Messages.append(s);
    return true;
}

void WinMessage::WM_SocketVideReset(int lastIndex)
{
    // -1 means the socket holds no messages, so only Purge and Close run.
    if (lastIndex != -1)
        WM_SocketSMTP.DeleteAllMessages();
    WM_SocketSMTP.Purge();
    WM_SocketSMTP.Close();
}

// ---- Socket events --------------------------------------------------------------------

void WinMessage::WM_SocketSMTP_MessageSent(const platform::SmtpMessage& m)
{
    // Whatever stays in TabDestEmlErr after MailSent is what the socket never reported sent. The
    // name at the same index goes with the key.
    const QString key = m.ToAddress + QLatin1Char('\t') + m.CCAddress + QLatin1Char('\t') + m.BCCAddress;
    const qsizetype i = TabDestEmlErr.indexOf(key);
    if (i < 0)
        return;
    TabDestEmlErr.removeAt(i);
    if (i < TabDestNomErr.size())
        TabDestNomErr.removeAt(i);
}

void WinMessage::WM_SocketSMTP_ServerError(qint64 code, const QString& text, const platform::SmtpMessage&)
{
    // Server errors are shown only during an interactive send; a batch run reports failures
    // through the log instead.
    if (BatchMode() || !DrapEnvMail)
        return;
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Localisation::Txt_Erreur() + QStringLiteral("WM_SocketSMTP"),
                       QStringLiteral(u"Err-Id n\u00b0 ") + QString::number(code) + QStringLiteral(" - ") + text,
                       Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
}

void WinMessage::WM_SocketSMTP_Error(int number, const QString& text)
{
    // The dialog shows the number cut to 16 bits; SmtpFailureText receives the full number.
    const qint16 n = qint16(number);
    if (!BatchMode() && DrapEnvMail) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_Erreur() + QStringLiteral("WM_SocketSMTP"),
                           QStringLiteral(u"Err-Ex n\u00b0 ") + QString::number(n) + QStringLiteral(" - ") +
                               SmtpFailureText(number, text),
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
    }
    // Any socket error ends the send 100 ms later through TimerTimeOut_Action, which restores the
    // configured interval.
    TimerTimeOut.setInterval(100);
    TimerTimeOut.start();
}

void WinMessage::WM_SocketSMTP_MailSent()
{
    if (!DrapEnvMail)
        return;
    TimerTimeOut.stop();
    // The socket's list should be empty once it reports the mail sent; if it is not, the reset
    // deletes what is left.
    const int m = int(WM_SocketSMTP.Messages.size()) - 1;
    if (m != -1)
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("WM_Socket.MailSent, Messages should be empty !"));
    WM_SocketVideReset(m);
    showIfThere(false);
    // n is the last index of the messages not reported sent: -1 means all went.
    const int n = lastIndex(TabDestEmlErr);
    // The outcomes: a batch run with failures and fewer than three attempts waits for a retry. An
    // interactive send with failures gives the window back, since its dialogs have already told
    // the user. Otherwise the window closes, logging any failures left in a batch run.
    if (n != -1 && BatchMode() && EssaiEnvNo < 3) {
        Fncts::BeepNbT(1);
        waitForRetry();
        return;
    }
    if (n != -1 && !BatchMode()) {
        backToEditing();
        return;
    }
    if (n == -1) {
        Fncts::PlayT(Fncts::Mail_Sent_t(), true);
    } else {
        // In a lot, some messages went even though others failed, so the sent sound plays as well.
        if (DrapParLot)
            Fncts::PlayT(Fncts::Mail_Sent_t(), true);
        Fncts::BeepNbT(1);
        logPendingFailures();
    }
    closeAfterSend();
}

// The three ways a send ends: the window back to the user, a new attempt in
// two seconds, or the window closing.
void WinMessage::backToEditing()
{
    TabDestEmlErr.clear();
    TabDestNomErr.clear();
    DrapEnvMail = false;
    EnabDisBtns(true, true);
}

void WinMessage::waitForRetry()
{
    TabDestEmlErr.clear();
    TabDestNomErr.clear();
    m_cancel->setEnabled(false);
    TimerReEssai.start();
}

void WinMessage::closeAfterSend()
{
    m_cancel->setEnabled(false);
    DrapEnvMail = false;
    TimerClose.start();
}

void WinMessage::logPendingFailures()
{
    // Failures are taken from the end; each key is logged with the name at the same position, or
    // an empty name when the names run out first.
    while (!TabDestEmlErr.isEmpty()) {
        const QString key = TabDestEmlErr.takeLast();
        const QString name = TabDestNomErr.isEmpty() ? QString() : TabDestNomErr.takeLast();
        if (!m_bcc->text().isEmpty())
            Etat().TxtLogErr += QStringLiteral(" - ") + m_bcc->text();
        Etat().TxtLogErr += FailureLogLine(name, key);
        platform::CoopThread::yield();
    }
    // Names left over without a key are dropped.
    TabDestNomErr.clear();
}

// ---- Timers ---------------------------------------------------------------------------

void WinMessage::TimerTimeOut_Action()
{
    // The interval may still be the 100 ms set by WM_SocketSMTP_Error; it is restored here for the
    // next send.
    const int period = int(AppProps().BatchTmOutEml) * 1000;
    if (TimerTimeOut.interval() != period) {
        TimerTimeOut.setInterval(period);
        TimerTimeOut.stop();
    }
    // A close is already under way, so the timeout is reported and ignored.
    if (TimerClose.isActive()) {
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("TimerTimeOut.Action launched while TimerClose was On"));
        return;
    }
    TimerReEssai.stop();
    // The reset drops any unsent messages from the socket. The steps below then end the send in
    // the same way MailSent does.
    DrapEnvMail = true;
    WM_SocketVideReset(int(WM_SocketSMTP.Messages.size()) - 1);
    const int n = lastIndex(TabDestEmlErr);
    Fncts::PlayT(Fncts::ErreurDG(), true);
    showIfThere(false);
    if (!BatchMode()) {
        backToEditing();
        return;
    }
    if (n == -1) {
        // Every message was reported sent: sending again would mail them twice.
        closeAfterSend();
        return;
    }
    // Retries follow the EssaiEnvNo count set in PushButtonSend_Pressed; a lot starts at 3 and
    // goes straight to the log.
    if (EssaiEnvNo < 3) {
        waitForRetry();
        return;
    }
    logPendingFailures();
    closeAfterSend();
}

// Send is enabled before the click, because click() on a disabled button does nothing.
// PushButtonSend_Pressed then checks the fields again and counts one more attempt.
void WinMessage::TimerReEssai_Action()
{
    TimerTimeOut.stop();
    DrapEnvMail = true;
    EnabDisBtns(true, true);
    m_send->click();
}

// Closing takes two ticks when DrapEnvMail is false: the first tick sets it and restarts the
// timer, and the second calls FermeFentr. After closeAfterSend that is about 200 ms; after Cancel,
// which sets the flag itself, it is one tick.
void WinMessage::TimerClose_Action()
{
    if (TimerTimeOut.isActive()) {
        TimerTimeOut.stop();
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("TimerClose") + eol() +
                             QStringLiteral("TimerTimeOut should be Off"));
    }
    if (DrapEnvMail) {
        FermeFentr();
        return;
    }
    DrapEnvMail = true;
    TimerClose.start();
}

// ---- Attachments ------------------------------------------------------------------------

void WinMessage::UpdtListPJ(bool Report)
{
    // The list is cleaned in place first: entries emptied by the - button and entries past the
    // 101st go here. The rows then show only file names.
    QStringList& pj = AppProps().WmessPJ;
    const AttachmentCleanup cleanup = CleanAttachmentList(pj);
    QStringList names;
    for (const QString& item : pj)
        names.append(Fncts::Naff(QFileInfo(item).fileName(), true, true));
    m_listPJ->setRows(names);
    // The report is shown only for the user's additions, and only when the cleanup removed
    // something.
    if (Report && cleanup.removed) {
        Fncts::BeepNbT(1);
        // A file whose name holds a line end is a file all the same: the user
        // is told what to do about it instead.
        Fncts::MyDialogBox(cleanup.lineEndName ? Localisation::Txt_PJretLigne() : Localisation::Txt_PJqueFich(),
                           QString(), Localisation::Btn_Ok(), QString(), QString(), 0, nullptr, true);
    }
    EnabDisListBtns(int(pj.size()));
}

void WinMessage::EnabDisListBtns(int count)
{
    // 101 entries disable +, which also makes drops beep and go unused.
    m_addPJ->setEnabled(count < kMaxAttachments);
    m_suppPJ->setEnabled(count > 0);
}

void WinMessage::PushButtAddPJ_Pressed()
{
    QStringList& pj = AppProps().WmessPJ;
    // The file dialog starts from the last listed file, when there is one.
    const QString chosen = Fncts::MyDialogLoad(pj.isEmpty() ? QString() : pj.last(),
                                               Localisation::Txt_SelectFichier(), FileTypes::Any().name, nullptr, true);
    if (chosen.isEmpty())
        return;
    pj.append(chosen);
    UpdtListPJ(true);
}

void WinMessage::PushButtSuppPJ_Pressed()
{
    QStringList& pj = AppProps().WmessPJ;
    // The list rows and WmessPJ must have the same last index; a difference, or an empty list, is
    // reported but not stopped.
    const int c = lastIndex(pj);
    const int lastRow = m_listPJ->rowCount() - 1;
    if (c != lastRow)
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("they should be equal :") + eol() +
                             QStringLiteral("App.WmessPJ.LastIndex = ") + QString::number(c) + eol() +
                             QStringLiteral("ListboxPJ.LastRowIndex = ") + QString::number(lastRow));
    if (c == -1)
        Fncts::MsgErrInterne(kErrPrefix + QStringLiteral("this button should be disabled"));
    const QList<int> selected = m_listPJ->selectedRows();
    bool any = false;
    for (int row : selected) {
        if (row > c)
            continue;
        // Entries are emptied rather than removed, so the indices of the other selected rows stay
        // valid during the loop; UpdtListPJ removes them afterwards.
        const int index = m_listPJ->rowIndexText(row).toInt();
        if (index >= 0 && index < pj.size()) {
            pj[index].clear();
            any = true;
        }
    }
    if (!any) {
        Fncts::BeepNbT(1);
        return;
    }
    Fncts::PlayT(Fncts::Whit(), false);
    UpdtListPJ(false);
}

void WinMessage::ListboxPJ_DropObject(const QList<QUrl>& urls)
{
    // The overlay goes whether or not the drop is taken.
    AffCanvDrag(0, 0, -1, -1);
    if (!m_addPJ->isEnabled()) {
        Fncts::BeepNbT(1);
        return;
    }
    QStringList& pj = AppProps().WmessPJ;
    for (const QUrl& url : urls) {
        // A URL that is not a local file, or a path that does not exist, is added as an empty
        // entry. The cleanup then removes it and the report dialog tells the user.
        const QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
        const QFileInfo fi(path);
        if (path.isEmpty() || (!fi.exists() && !fi.isSymLink()))
            pj.append(QString());
        else if (fi.isSymLink())
            pj.append(Fncts::GetItemMoT_f(path, true));
        else
            pj.append(path);
    }
    UpdtListPJ(true);
}

bool WinMessage::ListboxPJ_CellPressed(int row)
{
    // Only an Alt-press while the list can be edited is taken; anything else goes back to the list
    // as a normal press.
    if (!m_suppPJ->isEnabled() || !platform::Keys::instance().alt())
        return false;
    // value() gives an empty item for a row past the list's end, and that item beeps below.
    const QString item = Fncts::GetItemMoT_f(AppProps().WmessPJ.value(row), true);
    if (Fncts::PasNil_Existe_Alias(item, true))
        Fncts::RevealEltFinder(item);
    else
        Fncts::BeepNbT(1);
    return true;
}

void WinMessage::ListboxPJ_DoublePressed()
{
    if (!m_suppPJ->isEnabled())
        return;
    // A double-click opens the first selected file with the desktop's own application.
    const int s = m_listPJ->firstSelectedRow();
    const QString item = s < 0 ? QString() : Fncts::GetItemMoT_f(AppProps().WmessPJ.value(s), true);
    if (Fncts::PasNil_Existe_Alias(item, true))
        platform::Desktop::instance().openFile(item);
    else
        Fncts::BeepNbT(1);
}

void WinMessage::AffCanvDrag(int left, int top, int width, int height)
{
    // A negative size hides the overlay and parks it in a 20 x 20 square at the attachment label's
    // left edge, level with the - button's top.
    if (width < 0 || height < 0) {
        m_canvDrag->hide();
        m_canvDrag->update();
        m_canvDrag->setGeometry(m_labPJ->geometry().left(), m_suppPJ->geometry().top(), 20, 20);
        return;
    }
    m_canvDrag->setGeometry(left, top, width, height);
    m_canvDrag->raise();
    m_canvDrag->show();
}

} // namespace mail
