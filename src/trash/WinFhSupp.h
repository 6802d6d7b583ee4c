#pragma once
// The deleted-cards window "Fiches supprimées": every card of the trash as one
// read-only text, a block per trashed card file, the newest deletion first; a
// search field that finds the next occurrence (wrapping around), and the
// button that restores the card whose block holds the selection.
#include "core/MvWindow.h"
#include "trash/DeletedCardsText.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace mainwin {
class WinMain;
}

namespace trash {

class WinFhSupp : public MvDocWindow {
    Q_OBJECT
public:
    explicit WinFhSupp(mainwin::WinMain& main);
    ~WinFhSupp() override;

    // The shown window, nullptr when none.
    static WinFhSupp* instance();
    // Shows the window (reading the trash) or brings it forward.
    static WinFhSupp* Afficher(mainwin::WinMain& main);

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 400;
    static constexpr int kMinWidth = 510;
    static constexpr int kMinHeight = 400;

    QPlainTextEdit* TextAreaFichsSupp() const { return m_text; }
    QLineEdit* TextFieldCherch() const { return m_find; }
    QPushButton* PushButtCherch() const { return m_findButton; }
    QPushButton* PushButtRecupFiche() const { return m_restoreButton; }
    const DeletedCardsText& texte() const { return m_model; }

    // The whole text read from the trash folder, the separator alone when
    // there is no trash folder (one beep).
    DeletedCardsText LireTsFichsSupp() const;
    // Puts the block of a trashed file in front: a card file just moved into
    // the trash, or a revenue file that a restore left there alone.
    void AjoutFichSupp(const QString& TrashFile);
    // Finds the next occurrence of the search field's text.
    void ActButtCherch();
    // Restores the card whose block holds the selection.
    void RecupFichTxt();
    // The block around selection Start (Length characters): with a trash
    // folder its card is restored and, once restored, the block goes; with
    // none the block just goes. True when no block was found.
    bool CherchFichArecup(const QString& TrashFolder, qsizetype Start, qsizetype Length);
    // Erases the block of the trash file Name (restored by another road).
    void CherchFichEff(const QString& Name);
    // Selects Length characters from Start, shown as the third visible line.
    void selectRange(qsizetype Start, qsizetype Length);

    // A close as the close box or the application's quit asks it; true keeps
    // the window open.
    bool Event_CancelClosing(bool appQuitting);

public Q_SLOTS:
    void EnableButtons(bool flag);

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showModelChange(qsizetype at, qsizetype removed, const QString& inserted);
    mainwin::WinMain& m_main;
    DeletedCardsText m_model;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_find = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_debugButton = nullptr;
    bool m_closed = false;
};

} // namespace trash
