/*
 * Builds and runs the About box. The constructor creates the widgets and layout once; Opening,
 * MvDialog's override, refreshes the texts, version help tag and logo and sets Fncts::DrapMenu
 * false after saving the value it found. Both done and the destructor give that value back, and
 * the m_holdsMenuFlag guard makes only the first of them restore it. The logo follows the palette
 * and is redrawn on a palette change. A click on an address opens a mailto address with a subject
 * built from the version and build details, through the platform layer.
 */
#include "WinInfos.h"

#include "Version.h"
#include "core/BuildInfo.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "platform/Services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLogoLight = QStringLiteral(":/pictures/Merovant_Logo.png");
const QString kLogoDark = QStringLiteral(":/pictures/Merovant_LogoDark.png");
constexpr QSize kLogoSize(240, 64);

// Pictures are read once and kept; QIcon picks the @2x and @3x files beside
// the named one for screens that want them.
const QIcon& picture(const QString& resource)
{
    // Function-local and kept for the program's life; only showLogo calls this, with one of the
    // two logo resources, so it holds at most two icons.
    static QHash<QString, QIcon> loaded;
    auto it = loaded.find(resource);
    if (it == loaded.end())
        it = loaded.insert(resource, QIcon(resource));
    return *it;
}

QString linkText(const QString& address)
{
    // The address is HTML-escaped and serves as both the href and the visible text; the href is
    // never followed, since the click goes to the matching Email*_MouseUp.
    return QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address.toHtmlEscaped());
}

} // namespace

WinInfos::WinInfos(QWidget* parent) : MvDialog(parent)
{
    setObjectName(QStringLiteral("WinInfos"));
    setModal(true);
    _CreateControls0();
    Layout();
}

WinInfos::~WinInfos()
{
    // Covers a box destroyed without done having run; after done this call returns at once.
    giveBackMenuFlag();
}

void WinInfos::Afficher(QWidget* parent)
{
    // Lives on the stack; exec returns only once the box is closed, and the destructor then runs.
    WinInfos box(parent);
    box.exec();
}

// ---- Form ---------------------------------------------------------------------

void WinInfos::_CreateControls0()
{
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("CanvLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    // Eight pixels beyond the 64-pixel logo height, so the label is 72 pixels tall.
    m_logo->setFixedHeight(kLogoSize.height() + 8);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("StaticTextVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setText(QStringLiteral("Version ") + app::ShortVersion());

    m_texteInfo = new QPlainTextEdit(this);
    m_texteInfo->setObjectName(QStringLiteral("TexteInfo"));
    m_texteInfo->setReadOnly(true);
    m_texteInfo->setPlainText(Localisation::Infos_Texte());
    m_texteInfo->moveCursor(QTextCursor::Start);

    m_email1 = new QLabel(linkText(Email1Address()), this);
    m_email1->setObjectName(QStringLiteral("Email1"));
    m_email2 = new QLabel(linkText(Email2Address()), this);
    m_email2->setObjectName(QStringLiteral("Email2"));
    for (QLabel* email : {m_email1, m_email2}) {
        email->setTextFormat(Qt::RichText);
        email->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The mail program is reached through the platform layer, with our subject.
        email->setOpenExternalLinks(false);
    }
    // The link text handed over by the signal is ignored; each label calls its own handler.
    connect(m_email1, &QLabel::linkActivated, this, [this] { Email1_MouseUp(); });
    connect(m_email2, &QLabel::linkActivated, this, [this] { Email2_MouseUp(); });

    m_copyright = new QLabel(Localisation::Infos_StTextCopRight(), this);
    m_copyright->setObjectName(QStringLiteral("StTextCopRight"));
    m_copyright->setAlignment(Qt::AlignCenter);

    m_ok = new QPushButton(Localisation::Btn_Ok(), this);
    m_ok->setObjectName(QStringLiteral("BoutonOk"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Needs m_logo, created above; changeEvent checks m_logo for palette changes that arrive
    // before this point.
    showLogo();
}

void WinInfos::Layout()
{
    setWindowTitle(Localisation::Menu_AppleApropos());
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_logo);
    column->addWidget(m_version);
    column->addWidget(m_texteInfo, 1);
    auto* emails = new QHBoxLayout;
    emails->addStretch(1);
    emails->addWidget(m_email1);
    emails->addSpacing(24);
    emails->addWidget(m_email2);
    emails->addStretch(1);
    column->addLayout(emails);
    column->addWidget(m_copyright);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    resize(560, 600);
}

// ---- Opening and closing ----------------------------------------------------------

void WinInfos::Opening()
{
    // Saved only on the first Opening; a second one before closing would otherwise save the false
    // set below and lose the real flag.
    if (!m_holdsMenuFlag) {
        m_savedMenuFlag = Fncts::DrapMenu;
        m_holdsMenuFlag = true;
    }
    Fncts::DrapMenu = false;
    m_texteInfo->setPlainText(Localisation::Infos_Texte());
    m_texteInfo->moveCursor(QTextCursor::Start);
    m_copyright->setText(app::LongVersion() + Localisation::Infos_StTextCopRight());
    // Set before the window's help tags are recorded, so that the help-tag
    // switch hides and restores it with the others.
    m_version->setToolTip(VersionHelpTag());
    showLogo();
    m_ok->setFocus();
}

void WinInfos::done(int result)
{
    // The base class closes the box first; then the flag found at Opening is given back.
    MvDialog::done(result);
    giveBackMenuFlag();
}

void WinInfos::giveBackMenuFlag()
{
    if (!m_holdsMenuFlag)
        return;
    m_holdsMenuFlag = false;
    Fncts::DrapMenu = m_savedMenuFlag;
}

void WinInfos::changeEvent(QEvent* event)
{
    MvDialog::changeEvent(event);
    // Light and dark appearance can change while the box is open.
    if (event->type() == QEvent::PaletteChange && m_logo)
        showLogo();
}

// ---- Logo -----------------------------------------------------------------------

QString WinInfos::LogoResourceFor(const QPalette& palette)
{
    // Lightness runs from 0 to 255; a window colour of lightness 32 gives the dark variant, one of
    // 240 the light one.
    return palette.color(QPalette::Window).lightness() < 128 ? kLogoDark : kLogoLight;
}

void WinInfos::showLogo()
{
    m_logoResource = LogoResourceFor(palette());
    // Asked at the screen's pixel ratio: at ratio 2 the 240×64 logo comes as 480×128 pixels from
    // the @2x file.
    m_logo->setPixmap(picture(m_logoResource).pixmap(kLogoSize, devicePixelRatioF()));
}

// ---- E-mail -----------------------------------------------------------------------

QString WinInfos::Email1Address()
{
    return QStringLiteral("contact@pelbex.fr");
}

QString WinInfos::Email2Address()
{
    return QStringLiteral("support@pelbex.fr");
}

QString WinInfos::VersionHelpTag()
{
    return Fncts::TypeCompil() + QStringLiteral(" - ") + Fncts::BuildDate();
}

QString WinInfos::MailSubject()
{
    return QStringLiteral("A propos de Merovant v.") + app::ShortVersion() + QLatin1Char(' ') + VersionHelpTag();
}

QUrl WinInfos::MailtoUrl(const QString& address)
{
    // "@" is left unencoded in the address; the subject is fully percent-encoded, so "A propos de"
    // becomes "A%20propos%20de".
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") + "?subject=" +
                               QUrl::toPercentEncoding(MailSubject());
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void WinInfos::Email1_MouseUp()
{
    // Built on each click, so the subject always carries the current version and build details.
    platform::Desktop::instance().openUrl(MailtoUrl(Email1Address()));
}

void WinInfos::Email2_MouseUp()
{
    platform::Desktop::instance().openUrl(MailtoUrl(Email2Address()));
}
