/*
 * Builds the outgoing-mail dialog over a SmtpSettings record that it borrows by reference from its
 * caller. Opening copies the record into the fields, and each field's change signal passes its
 * text through a cleaning function from PrefsRules, putting back the cleaned text with a beep. The
 * two checkboxes keep the user name, the password and the warning notice in step. Only
 * PushButtonFermer_Pressed writes the fields back into the record, and it writes the password only
 * when it was typed, so a close by any other road leaves the record as it was.
 */
#include "prefswin/WinSMTP.h"

#include "core/Fncts.h"
#include "prefswin/PrefsRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace prefswin {

WinSMTP::WinSMTP(SmtpSettings& Pending, bool HelpTags, QWidget* parent)
    : MovableModalDialog(parent), m_pending(Pending), m_helpTags(HelpTags)
{
    setObjectName(QStringLiteral("WinSMTP"));
    setModal(true);
    // A dialog window of its own above the preferences window, which centres
    // it: a title bar so that it can be moved and told apart, but no close box,
    // since Close is its only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(Localisation::Btn_ServSmtp());
    buildForm();
    // The window is never smaller than its design size but grows when the captions need more room;
    // setFixedSize then stops the user from resizing it.
    const QSize hint = sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight));
    setFixedSize(hint);
}


// ---- Form ---------------------------------------------------------------------------------------

void WinSMTP::buildForm()
{
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto field = [this](const QString& name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        return f;
    };
    // One-digit fields: the validator's pattern allows at most one digit, so the text is either
    // empty or a single digit, and each field starts at 1 until Opening fills it.
    auto digit = [&field](const QString& name, const QString& tip) {
        QLineEdit* f = field(name);
        f->setText(QStringLiteral("1"));
        f->setAlignment(Qt::AlignRight);
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d?")), f));
        f->setFixedWidth(40);
        f->setToolTip(tip);
        return f;
    };

    m_exp = field(QStringLiteral("EditFieldExpEmail"));
    m_exp->setPlaceholderText(QStringLiteral("Jean Dupont <jean.dupont@exemple.fr>"));
    m_server = field(QStringLiteral("EditFieldSMTPserver"));
    m_port = field(QStringLiteral("EditFieldPortOut"));
    m_port->setFixedWidth(60);
    m_ssl = new QCheckBox(Localisation::ChBoxSSL(), this);
    m_ssl->setObjectName(QStringLiteral("CheckBoxSSLout"));
    m_sslType = digit(QStringLiteral("EditFieldSSLTypeOut"),
                      QStringLiteral("1 : TLS 1.2 ou plus récent, version choisie avec le serveur\n"
                                     "3 : TLS 1.2 ou plus récent (TLSv1 n'est plus accepté)\n"
                                     "4 : TLS 1.2 ou plus récent (TLSv1.1 n'est plus accepté)\n"
                                     "5 : TLS 1.2 ou plus récent"));
    m_mode = digit(QStringLiteral("EditFieldSMTPMode"),
                   QStringLiteral("0 : ModeSTARTTLS (port 587)\n1 : ModeSSLTLS (port 465)"));
    m_auth = new QCheckBox(Localisation::ChBoxAuthTif(), this);
    m_auth->setObjectName(QStringLiteral("CheckBoxAuthentif"));
    m_user = field(QStringLiteral("EditFieldUserNameOut"));
    // The user name and password stay disabled until the authentication box is checked;
    // CheckBoxAuthentif_ValueChanged turns them on and off.
    m_user->setEnabled(false);
    m_pass = field(QStringLiteral("EditFieldUserPassOut"));
    m_pass->setEchoMode(QLineEdit::Password);
    m_pass->setEnabled(false);
    m_signat = new QPlainTextEdit(this);
    m_signat->setObjectName(QStringLiteral("TextAreaSignat"));
    m_signat->setTabChangesFocus(true);
    m_signat->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_signat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_signat->setFixedHeight(99);
    // This is only a first content, since Opening replaces it with the stored signature.
    m_signat->setPlainText(QStringLiteral("ligne 1\nligne 2\nligne 3\nligne 4\nligne 5\nligne 6"));
    m_authWarning = new QLabel(Localisation::Txt_AuthSansTls(), this);
    m_authWarning->setObjectName(QStringLiteral("LabelAuthSansTls"));
    m_authWarning->setWordWrap(true);
    m_authWarning->setStyleSheet(QStringLiteral("color: #B00000;"));
    // Its room is kept while it is hidden, so that the fixed window never clips it.
    QSizePolicy keep = m_authWarning->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_authWarning->setSizePolicy(keep);
    m_authWarning->setVisible(false);
    m_close = new QPushButton(Localisation::Btn_Fermer(), this);
    m_close->setObjectName(QStringLiteral("PushButtonFermer"));
    m_close->setDefault(true);
    m_close->setMinimumWidth(100);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(11);
    grid->setColumnMinimumWidth(0, 110);
    grid->addWidget(label(QStringLiteral("StaticTextExped"), Localisation::StText_Exped()), 0, 0);
    grid->addWidget(m_exp, 0, 1);
    grid->addWidget(label(QStringLiteral("StaticTextMonSMTP"), Localisation::StText_ServerOut()), 1, 0);
    grid->addWidget(m_server, 1, 1);
    grid->addWidget(label(QStringLiteral("StaticTextMonPort"), Localisation::StText_Port()), 2, 0);
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(5);
    portRow->addWidget(m_port);
    portRow->addSpacing(7);
    portRow->addWidget(m_ssl);
    portRow->addWidget(m_sslType);
    portRow->addWidget(m_mode);
    portRow->addSpacing(5);
    portRow->addWidget(m_auth);
    portRow->addStretch(1);
    grid->addLayout(portRow, 2, 1);
    grid->addWidget(label(QStringLiteral("StaticTextMonIDem"), Localisation::StText_NomUser()), 3, 0);
    grid->addWidget(m_user, 3, 1);
    grid->addWidget(label(QStringLiteral("StaticTextMonPasse"), Localisation::StText_MotPass()), 4, 0);
    grid->addWidget(m_pass, 4, 1);
    QLabel* signatLabel = label(QStringLiteral("StaticTextSignat"), Localisation::StText_Signat());
    signatLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(signatLabel, 5, 0);
    grid->addWidget(m_signat, 5, 1);
    grid->setRowStretch(5, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_authWarning, 1);
    bottom->addSpacing(10);
    bottom->addWidget(m_close, 0, Qt::AlignBottom);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addLayout(grid, 1);
    column->addLayout(bottom);

    // The tab chain follows the form's reading order, taking the port row's controls from left to
    // right, and ends on Close.
    setTabOrder(m_exp, m_server);
    setTabOrder(m_server, m_port);
    setTabOrder(m_port, m_ssl);
    setTabOrder(m_ssl, m_sslType);
    setTabOrder(m_sslType, m_mode);
    setTabOrder(m_mode, m_auth);
    setTabOrder(m_auth, m_user);
    setTabOrder(m_user, m_pass);
    setTabOrder(m_pass, m_signat);
    setTabOrder(m_signat, m_close);

    // Each line field re-filters on every change. When filterLine puts back a cleaned text,
    // textChanged fires again and the filter runs once more on that text.
    connect(m_exp, &QLineEdit::textChanged, this, [this] { filterLine(m_exp, SmtpLineText(m_exp->text(), true)); });
    connect(m_server, &QLineEdit::textChanged, this,
            [this] { filterLine(m_server, SmtpLineText(m_server->text(), false)); });
    connect(m_user, &QLineEdit::textChanged, this, [this] { filterLine(m_user, SmtpLineText(m_user->text(), false)); });
    // Only what the user types goes through the password's filter: a stored
    // password is never altered by the window.
    connect(m_pass, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing only, not for the setText in Opening, so m_passTyped stays
        // false while the stored password is merely shown.
        m_passTyped = true;
        filterLine(m_pass, SmtpPasswordText(m_pass->text()));
    });
    // The port has its own handler because its cleaning also takes the previously accepted text.
    connect(m_port, &QLineEdit::textChanged, this, &WinSMTP::EditFieldPortOut_TextChanged);
    connect(m_sslType, &QLineEdit::textChanged, this,
            [this] { filterLine(m_sslType, SockTypeFieldText(m_sslType->text(), true)); });
    connect(m_mode, &QLineEdit::textChanged, this,
            [this] { filterLine(m_mode, SockTypeFieldText(m_mode->text(), false)); });
    connect(m_auth, &QCheckBox::toggled, this, &WinSMTP::CheckBoxAuthentif_ValueChanged);
    connect(m_ssl, &QCheckBox::toggled, this, &WinSMTP::updateAuthWarning);
    connect(m_signat, &QPlainTextEdit::textChanged, this, &WinSMTP::TextAreaSignat_TextChanged);
    connect(m_close, &QPushButton::clicked, this, &WinSMTP::PushButtonFermer_Pressed);
}

// ---- Opening ----------------------------------------------------------------------------------

void WinSMTP::Opening()
{
    holdMenus();

    m_exp->setText(m_pending.ExpEmail);
    m_user->setText(m_pending.UserName);
    m_pass->setText(m_pending.UserPass);
    m_server->setText(m_pending.Server);
    m_port->setText(QString::number(m_pending.Port));
    m_ssl->setChecked(m_pending.SecureSL);
    m_sslType->setText(QString::number(m_pending.SSLType));
    m_mode->setText(QString::number(m_pending.Mode));
    m_auth->setChecked(m_pending.Authentif);
    m_signat->setPlainText(m_pending.Signatur);
    // This is called directly because setChecked emits toggled only when the state changes, so a
    // stored state equal to the default would otherwise leave the handlers unrun.
    updateAuthWarning();

    // The help tags follow the preferences window's box, not yet confirmed.
    const bool was = Fncts::AffHelpTag;
    // The global flag is swapped only for the AffMasqHelpTag call and put back at once, so the
    // rest of the program keeps the confirmed setting; UsesHelpTags is overridden to false for the
    // same reason.
    Fncts::AffHelpTag = m_helpTags;
    AffMasqHelpTag();
    Fncts::AffHelpTag = was;
}

// ---- Field filters ----------------------------------------------------------------------------

void WinSMTP::filterLine(QLineEdit* field, const QString& cleaned)
{
    // Returning early when the filter changed nothing also ends the second pass that setText
    // triggers.
    if (cleaned == field->text())
        return;
    Fncts::BeepNbT(1);
    const int cursor = field->cursorPosition();
    field->setText(cleaned);
    // The cursor keeps its place, clamped to the new length: if it was at 10 and cleaning shortens
    // the text to 8 characters, it lands at 8.
    field->setCursorPosition(std::min(cursor, int(cleaned.size())));
}

void WinSMTP::EditFieldPortOut_TextChanged()
{
    // m_portPrev is updated before filterLine, so the second textChanged that setText triggers is
    // judged against the cleaned text; it starts at "0".
    const QString cleaned = PortFieldText(m_port->text(), m_portPrev);
    m_portPrev = cleaned;
    filterLine(m_port, cleaned);
}

void WinSMTP::TextAreaSignat_TextChanged()
{
    const QString text = m_signat->toPlainText();
    const QString cleaned = SignatureText(text);
    if (cleaned == text)
        return;
    Fncts::BeepNbT(1);
    // setPlainText fires textChanged again and resets the cursor, so the cursor is moved back to
    // the end of the text.
    m_signat->setPlainText(cleaned);
    m_signat->moveCursor(QTextCursor::End);
}

void WinSMTP::CheckBoxAuthentif_ValueChanged()
{
    // Both fields follow the box. A disabled field keeps its text, and Close still stores that
    // text.
    m_user->setEnabled(m_auth->isChecked());
    m_pass->setEnabled(m_auth->isChecked());
    updateAuthWarning();
}

// The notice shows only for authentication without a secured connection; because its size is
// retained, the layout stays still when it appears.
void WinSMTP::updateAuthWarning() { m_authWarning->setVisible(m_auth->isChecked() && !m_ssl->isChecked()); }

// ---- Closing ----------------------------------------------------------------------------------

void WinSMTP::PushButtonFermer_Pressed()
{
    m_pending.ExpEmail = SenderStoredText(m_exp->text());
    m_pending.UserName = m_user->text();
    // m_passTyped is set by typing only, so a password loaded by Opening and never edited is left
    // untouched in the record.
    if (m_passTyped)
        m_pending.UserPass = m_pass->text();
    m_pending.Server = m_server->text();
    // Numbers are read back from the text with LeadingInt; SSLType and Mode are then narrowed to
    // the record's qint16.
    m_pending.Port = LeadingInt(m_port->text());
    m_pending.SecureSL = m_ssl->isChecked();
    m_pending.SSLType = qint16(LeadingInt(m_sslType->text()));
    m_pending.Mode = qint16(LeadingInt(m_mode->text()));
    m_pending.Authentif = m_auth->isChecked();
    m_pending.Signatur = m_signat->toPlainText();
    // The record is written in full before closeByButton closes the window.
    closeByButton();
}

void WinSMTP::closeEvent(QCloseEvent* e)
{
    // allowClose can refuse the close; in that case WAcrashWinClose and the base handler do not
    // run.
    if (!allowClose(e))
        return;
    Fncts::WAcrashWinClose(this);
    MvDialog::closeEvent(e);
}

void WinSMTP::reject()
{
    // No button answers Escape: Close is the only way out.
    if (!DrapMovableModal)
        MvDialog::reject();
}

} // namespace prefswin
