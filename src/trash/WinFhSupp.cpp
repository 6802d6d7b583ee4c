/*
 * Shows every card in the trash as one read-only text held in a DeletedCardsText model, searches
 * that text and restores the card whose block holds the selection. Only one window exists at a
 * time: Afficher reuses the instance tracked in g_window, and Opening places the window and loads
 * the model into the control. Each edit changes the model first, then showModelChange replays it
 * in the control, so positions in the control match positions in the model. Search and restore
 * both read the control's selection, and the model maps those positions back to blocks. Closing
 * stores the geometry only when Event_CancelClosing lets the close go ahead.
 */
#include "WinFhSupp.h"

#include "CardRestore.h"
#include "agenda/WindowRect.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace trash {

namespace {
// Tracks the single open window. A QPointer turns null by itself when its window is deleted, and
// WA_DeleteOnClose makes that happen on close, so the next Afficher builds a new one.
QPointer<WinFhSupp> g_window;

// Both the main-keyboard Return and the keypad Enter count as a search request.
bool isReturnKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

WinFhSupp::WinFhSupp(mainwin::WinMain& main) : m_main(main)
{
    setObjectName(QStringLiteral("WinFhSupp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisation::WinFhSupp_Title());
    setMenuBar(AppMenus().build(this));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("WinFhSuppCentral"));
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 20, 20, 12);
    v->setSpacing(12);

    m_text = new QPlainTextEdit(central);
    m_text->setObjectName(QStringLiteral("TextAreaFichsSupp"));
    m_text->setReadOnly(true);
    m_text->setTabChangesFocus(false);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A found occurrence stays visible while the focus is in the search field.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Base and Text are set to black on white in every colour group, so the text reads the same
    // whether or not the window is active.
    QPalette pal = m_text->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::Text, Qt::black);
    }
    // The active highlight colours are copied into the inactive group, which keeps a selection
    // painted while m_text lacks focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_text->setPalette(pal);
    v->addWidget(m_text, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    m_find = new QLineEdit(central);
    m_find->setObjectName(QStringLiteral("TextFieldCherch"));
    m_find->setFixedWidth(240);
    QPalette fieldPal = m_find->palette();
    fieldPal.setColor(QPalette::Base, Qt::white);
    fieldPal.setColor(QPalette::Text, Qt::black);
    m_find->setPalette(fieldPal);
    m_find->installEventFilter(this);
    row->addWidget(m_find);
    m_findButton = new QPushButton(QStringLiteral("☞"), central);
    m_findButton->setObjectName(QStringLiteral("PushButtCherch"));
    QFont big = m_findButton->font();
    big.setPointSize(18);
    m_findButton->setFont(big);
    m_findButton->setFixedWidth(38);
    // The button takes the field's height so the two line up in the row.
    m_findButton->setFixedHeight(m_find->sizeHint().height());
    row->addWidget(m_findButton);
    m_debugButton = new QPushButton(QStringLiteral("Butt Debug"), central);
    m_debugButton->setObjectName(QStringLiteral("PushButtDebug"));
    m_debugButton->setFocusPolicy(Qt::NoFocus);
    m_debugButton->hide();
    row->addStretch(1);
    m_restoreButton = new QPushButton(Localisation::Menu_RecupFiche(), central);
    m_restoreButton->setObjectName(QStringLiteral("PushButtRecupFiche"));
    m_restoreButton->setMinimumWidth(160);
    row->addWidget(m_restoreButton);
    v->addLayout(row);
    // Tab moves from the text to the field, then to the find button and then to the restore
    // button.
    setTabOrder(m_text, m_find);
    setTabOrder(m_find, m_findButton);
    setTabOrder(m_findButton, m_restoreButton);

    connect(m_findButton, &QPushButton::clicked, this, &WinFhSupp::ActButtCherch);
    connect(m_restoreButton, &QPushButton::clicked, this, &WinFhSupp::RecupFichTxt);
    connect(m_debugButton, &QPushButton::clicked, this, [this] {
        platform::Dialogs::instance().plainMessage(
            LireTsFichsSupp().text() == m_model.text()
                ? QStringLiteral("On a la même chose entre TextAreaFichsSupp.Text et LireTsFichsSupp")
                : QStringLiteral("On n'a pas la même chose entre TextAreaFichsSupp.Text et LireTsFichsSupp"));
    });

    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    // Whenever the application asks windows to re-enable their buttons, this window applies the
    // current Fncts::DrapMenu again.
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, &WinFhSupp::EnableButtons);
    g_window = this;
}

WinFhSupp::~WinFhSupp()
{
    // The pointer is cleared only while it still names this window.
    if (g_window == this)
        g_window = nullptr;
}

WinFhSupp* WinFhSupp::instance() { return g_window; }

WinFhSupp* WinFhSupp::Afficher(mainwin::WinMain& main)
{
    // An existing window is brought forward as it stands; only a new one gets built.
    WinFhSupp* w = g_window;
    if (!w)
        w = new WinFhSupp(main);
    agenda::ShowInFront(w);
    return w;
}

// ---------------------------------------------------------------- opening

void WinFhSupp::Opening()
{
    AppProperties& app = AppProps();
    // The saved rectangle is checked against the minimum size and the first screen, with {400, 60,
    // 600, 400} passed as the fallback; r holds x, y, width and height in the order setGeometry
    // reads them.
    app.WfhsupCoord = agenda::CheckedRect(app.WfhsupCoord, QSize(kMinWidth, kMinHeight), agenda::FirstScreenSize(),
                                          {400, 60, kDesignWidth, kDesignHeight});
    const auto& r = app.WfhsupCoord;
    setGeometry(r[0], r[1], r[2], r[3]);
    // DpWinFhSupp marks the window as open, and Event_CancelClosing clears it.
    app.DpWinFhSupp = true;
    m_model = LireTsFichsSupp();
    m_text->setPlainText(m_model.text());
    QTextCursor c = m_text->textCursor();
    // The cursor goes to the start so the first search, which begins at the selection end, covers
    // the whole text.
    c.setPosition(0);
    m_text->setTextCursor(c);
    m_find->setFocus();
    EnableButtons(false);
}

void WinFhSupp::Activated(bool NoDialogWindow)
{
    if (NoDialogWindow)
        AppProps().NomFenetrFront = QStringLiteral("WinFhSupp");
}

void WinFhSupp::EnableButtons(bool)
{
    // The argument is ignored: the search field and both buttons follow Fncts::DrapMenu alone and
    // stay off while it is false.
    for (QWidget* c : {static_cast<QWidget*>(m_find), static_cast<QWidget*>(m_findButton),
                       static_cast<QWidget*>(m_restoreButton)})
        c->setEnabled(Fncts::DrapMenu);
}

DeletedCardsText WinFhSupp::LireTsFichsSupp() const
{
    const QString db = AppProps().DossBdD;
    // An empty path means the trash folder could not be had; in that case the beep and a
    // default-built model follow.
    const QString folder = cards::VrifCreerSsDoss(db, cards::kSsDossTrash, Fncts::PasNil_Existe_Alias(db, true));
    if (folder.isEmpty()) {
        Fncts::BeepNbT(1);
        return DeletedCardsText();
    }
    return ReadDeletedCards(folder);
}

// ---------------------------------------------------------------- the text

void WinFhSupp::showModelChange(qsizetype at, qsizetype removed, const QString& inserted)
{
    // Replays one model edit: the range [at, at + removed) is replaced by inserted, then the
    // scroll value saved first is put back so the view does not jump.
    const int scroll = m_text->verticalScrollBar()->value();
    QTextCursor c(m_text->document());
    c.setPosition(int(at));
    c.setPosition(int(at + removed), QTextCursor::KeepAnchor);
    c.insertText(inserted);
    // Positions in the control must stay those of the text it shows.
    if (m_text->document()->characterCount() - 1 != m_model.text().size())
        m_text->setPlainText(m_model.text());
    m_text->verticalScrollBar()->setValue(scroll);
}

void WinFhSupp::AjoutFichSupp(const QString& TrashFile)
{
    const QString name = QFileInfo(TrashFile).fileName();
    const QString cardText = TrashBlockText(TrashFile);
    // Model and control both get the block at offset 0, which shifts every later block by that
    // block's length.
    m_model.prepend(name, cardText);
    showModelChange(0, 0, DeletedCardsText::Block(name, cardText));
}

void WinFhSupp::selectRange(qsizetype Start, qsizetype Length)
{
    QTextCursor c = m_text->textCursor();
    c.setPosition(int(Start));
    c.setPosition(int(Start + Length), QTextCursor::KeepAnchor);
    m_text->setTextCursor(c);
    // The found line shows as the third line from the top.
    QTextCursor at(m_text->document());
    at.setPosition(int(Start));
    const QTextBlock block = at.block();
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line += layout->lineForTextPosition(at.positionInBlock()).lineNumber();
    m_text->verticalScrollBar()->setValue(qMax(0, line - 2));
}

// ---------------------------------------------------------------- search

void WinFhSupp::ActButtCherch()
{
    const QString needle = m_find->text();
    if (needle.isEmpty()) {
        Fncts::BeepNbT(1);
        return;
    }
    const QTextCursor c = m_text->textCursor();
    // Searching from the selection end means a repeated search finds the next occurrence. For
    // example, with the text "ab ab", the needle "ab" and 0..2 selected, the search starts at 2
    // and finds the match at 3.
    const qsizetype start = c.selectionEnd();
    qsizetype at = -1, length = 0;
    // A start at or past the end of the text skips the first pass and goes straight to the wrap.
    bool found = start < m_model.text().size() && m_model.find(needle, start, &at, &length);
    // The search wraps to the top only when the first pass did not already start there, and the
    // sound marks a match found by wrapping.
    if (!found && start != 0) {
        found = m_model.find(needle, 0, &at, &length);
        if (found)
            Fncts::PlayT(Fncts::Whit(), false);
    }
    if (!found) {
        Fncts::BeepNbT(1);
        // When nothing matches, the selection collapses to its start.
        selectRange(c.selectionStart(), 0);
        return;
    }
    selectRange(at, length);
}

bool WinFhSupp::eventFilter(QObject* watched, QEvent* e)
{
    // Both the press and the release of Return or Enter are swallowed so the field never sees
    // them. Only a release that is not an auto-repeat searches, so holding the key down searches
    // once.
    if (watched == m_find && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (isReturnKey(k->key())) {
            if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat())
                ActButtCherch();
            return true;
        }
    }
    return MvDocWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- restore

void WinFhSupp::RecupFichTxt()
{
    const QString db = AppProps().DossBdD;
    const QString folder = cards::VrifCreerSsDoss(db, cards::kSsDossTrash, false);
    if (folder.isEmpty()) {
        Fncts::BeepNbT(1);
        return;
    }
    const QTextCursor c = m_text->textCursor();
    // CherchFichArecup returns true only when no block holds the selection, which brings the beep
    // and the message box. A failed restore returns false and shows nothing here.
    if (CherchFichArecup(folder, c.selectionStart(), c.selectionEnd() - c.selectionStart())) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           this, true);
    }
}

bool WinFhSupp::CherchFichArecup(const QString& TrashFolder, qsizetype Start, qsizetype Length)
{
    // blockAt maps the selection to a block index, which is negative when no block holds it.
    const int i = m_model.blockAt(Start, Length);
    if (i < 0)
        return true;
    const QString name = m_model.blocks().at(i).name;
    // When the restore fails, the block stays and false is returned, the same value as on success.
    if (!TrashFolder.isEmpty() && !RecupFiche(m_main, QDir(TrashFolder).filePath(name), name, TrashFolder))
        return false;
    // The block is looked up again by name rather than by i, so the erase stays right even if the
    // model changed during the restore. Its start and length are copied before the erase and then
    // drive the removal from the control.
    const int k = m_model.blockNamed(name);
    if (k >= 0) {
        const TrashBlock gone = m_model.blocks().at(k);
        m_model.erase(k);
        showModelChange(gone.start, gone.length, QString());
    }
    return false;
}

void WinFhSupp::CherchFichEff(const QString& Name)
{
    const int i = m_model.blockNamed(Name);
    if (i < 0) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, CherchFichEff") +
                             platform::platformEol() + QStringLiteral("Should find '") + Name + QLatin1Char('\''));
        return;
    }
    // An empty folder makes CherchFichArecup drop the block without restoring it, and one
    // character at the name's start is enough for blockAt to find the block.
    CherchFichArecup(QString(), m_model.nameStart(i), 1);
}

// ---------------------------------------------------------------- closing

void WinFhSupp::closeEvent(QCloseEvent* e) { CloseOnce(e, m_closed, &WinFhSupp::Event_CancelClosing, &g_window); }

bool WinFhSupp::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    // On application quit, the answer comes from CancelCloseUntilQuitSaved, given DrapOkQuit and
    // the main window's quit timer.
    if (appQuitting)
        return Fncts::CancelCloseUntilQuitSaved(app.DrapOkQuit, &m_main.TimerQuit);
    // While Fncts::DrapMenu is false, an ordinary close is refused with a beep.
    if (!Fncts::DrapMenu) {
        Fncts::BeepNbT(1);
        return true;
    }
    // The rectangle from agenda::NormalRect is stored for the next Opening to check.
    app.WfhsupCoord = agenda::NormalRect(this);
    app.DpWinFhSupp = false;
    Fncts::WAcrashWinClose(this);
    return false;
}

} // namespace trash
