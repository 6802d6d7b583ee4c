#pragma once
// The card window: one card of the card table at a time, its header fields,
// its establishment, person, notes and report sections between three
// draggable splitters, its side buttons and the move to the previous or next
// card of the main list. One card window exists at a time; closing destroys
// it and the next opening builds a new one.
//
// The establishment and person lists are the row lists LignEts and LignPers,
// shown in the window's two list slots; their working arrays (birth dates,
// deleted date ids, the cells the keys work from) are reached here under the
// window's own names. Saving (FermFiche, VrifModifFiche) is where the card's
// saving step plugs in; until it does, closing leaves the card as it is on disk.
#include "core/MvWindow.h"
#include "editor/CardListSlot.h"
#include "editor/CardWindowRules.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace mainwin {
class WinMain;
struct BatchCardClose;
}
namespace platform {
class Http;
class SegmentedButton;
}

namespace editor {

class SplitterLabel;
class FocusCanvas;
struct CardForm;
class LignEts;
class LignPers;

class WinFiche : public MvDocWindow {
    Q_OBJECT
    // Made first: the birth-date arrays and the cells the keys work from,
    // below, are theirs.
    LignEts* m_lignEts;
    LignPers* m_lignPers;

public:
    explicit WinFiche(mainwin::WinMain& main, QWidget* parent = nullptr);
    ~WinFiche() override;

    // The card window that is open, nullptr when none.
    static WinFiche* instance();
    // Shows the card window: creates (and so fills) it when none is open,
    // else brings it to the front.
    static WinFiche* ShowWindow(mainwin::WinMain& main);

    // What subsystems outside the window lend it until their own windows
    // exist: the brands window's choice and adding an event linked to a card.
    static std::function<QString(const QString& brands)> SelectMarques;
    static std::function<void(int card)> AjoutEvnt;

    // ---- Properties ---------------------------------------------------------------
    QStringList RappVisText;
    QList<QDateTime> RappVisDate;
    QString DefLargeColListEts;
    QString DefLargeColListPers;
    qint32 NoRapp = 0; // the report edited, or found by the last listing
    // The persons' working birth dates and the date ids of the persons deleted
    // since the card was shown: the person list's own arrays.
    QList<QDateTime>& TpTabDateNaiss;
    QList<qint32>& TpDateIdSupp;
    // The cells the keyboard works from in each list.
    int& LBpersCol;
    int& LBpersLign;
    int& LBetsLign;
    int& LBetsCol;
    int SepOrgY = 0;                  // where the splitter was grabbed (global y)
    QString ListCorrigAuto;
    qint16 DerApiGps = 0;

    // ---- Controls ----------------------------------------------------------------
    QWidget* CanvFocus() const;
    QLineEdit* TextFieldCodeClient() const { return m_codeClient; }
    QComboBox* PopMenuType() const { return m_type; }
    QComboBox* PopMenuRang() const { return m_rank; }
    QLineEdit* TextFieldSiteWeb() const { return m_siteWeb; }
    QLineEdit* TextFieldAccesId() const { return m_accesId; }
    QLineEdit* TextFieldAccesCd() const { return m_accesCd; }
    QPlainTextEdit* TextAreaMarques() const { return m_marques; }
    QPlainTextEdit* TextAreaNotes() const { return m_notes; }
    QPlainTextEdit* TextAreaRappVis() const { return m_rappVis; }
    CardListSlot* ListboxEts() const { return m_ets; }
    CardListSlot* ListboxPers() const { return m_pers; }
    // The rows behind the two lists: their cells, fields and buttons.
    LignEts& RowsEts() const { return *m_lignEts; }
    LignPers& RowsPers() const { return *m_lignPers; }
    QLabel* StaticTextSep(Splitter which) const;
    QLabel* LabelNoFDateModif() const { return m_noFDateModif; }
    platform::SegmentedButton* SegButtFichSvPr() const { return m_svPr; }
    platform::SegmentedButton* SegButtEditRapp() const { return m_editRapp; }
    platform::SegmentedButton* SegButtDateRapp() const { return m_dateRapp; }
    QPushButton* button(const QString& name) const;
    QTimer TimerFocus;

    // ---- Opening, activation, closing ---------------------------------------------
    bool Event_CancelClosing(bool appQuitting);
    void Event_Resized();

    // ---- Filling and saving (the card's loading and saving steps plug in here) ---
    void InitFiche(bool reset, bool show);
    // Ends a report edit and the editing in progress, then saves the card
    // when it changed. True when the card must stay in the window. Batch, the
    // batch run's close (mainwin::CardEditorPort::closeForBatch): a card the
    // user left as shown whose file refuses the write is let go of as its file
    // holds it, and Batch says so.
    bool FermFiche(bool ask, bool selectRow, mainwin::BatchCardClose* Batch = nullptr);
    // Cleans every field for the card file name NomFich; true when the card
    // must be written. (FermFiche, VrifModifFiche and VrifCltIdExist live in
    // WinFicheSave.cpp.)
    bool VrifModifFiche(const QString& NomFich);

    // ---- Reports -------------------------------------------------------------------
    // Reads a card's report text into RappVisText / RappVisDate (appended);
    // the last index read, -1 for none. Undated counts the reports whose date
    // line could not be read.
    qint32 CreerTabRapp(const QString& text, int* undated = nullptr);
    // The listing of reports 0..last (sorted newest first with sort); NoRapp
    // becomes the report under caret (-1, -2: no caret).
    QString CreerTxtRapp(qint32 caret, qint32 last, bool sort);
    void TriRapDate(qint32 last);
    // Enters report edit mode on the report under the report area's caret, or
    // leaves it storing what was typed.
    void ActEditRapp(bool edit);
    void EditRapp(bool edit);
    bool RappEditing() const;
    // The report area's text as the card stores it (LF line ends, what was typed
    // kept as typed): the listing, or while a report is edited that report's text.
    QString TextRappVis() const;
    // Shows the reports again with their dates in the current date order; a
    // report being edited keeps what was typed, only its date button follows.
    void RedaterRapp();
    void SegButtEditRapp_Pressed(int segment);
    void PushButtAddRapp_Pressed();
    void SegButtDateRapp_Pressed();
    void PushButtDelRapp_Pressed();

    // The one way to end the typing in progress: an open cell editor keeps
    // what was typed, then the focused header field is cleaned as if the
    // user had left it, and the focus goes to the window's canvas.
    void EndEditing();

    // The Edit menu's "Valider champ": the report being edited stores what was
    // typed, else the field being typed in is cleaned; the events and revenue
    // windows end their cell edits.
    static void EditValidChps_Action(mainwin::WinMain& main);

    // ---- Splitters ---------------------------------------------------------------
    void SeparFenetres(int Delta, const QString& CeSep);
    SplitterTops splitterTops() const { return m_tops; }
    // The heights of a list's heading and row and of a text area's frame and
    // line, as this window's controls have them.
    SectionMetrics sectionMetrics() const { return m_metrics; }
    int contentHeight() const;

    // ---- Header fields -----------------------------------------------------------
    void TextFieldCodeClient_FocusLost();
    void TextFieldAccesId_FocusLost();
    void TextFieldAccesCd_FocusLost();
    void TextFieldSiteWeb_FocusLost();
    void TextAreaNotes_FocusLost();
    // The notes as typed (no-break spaces kept, LF line ends): what the card stores.
    QString TextNotes() const;
    void FairePopType(const QString& type);
    void TextAreaMarques_Clicked();
    QString VrifCltIdExist(const QString& value, int selector) const;

    // ---- Side buttons and moves -----------------------------------------------------
    void PushButtAddEvnt_Pressed();
    void PushButtRevelFich_Pressed();
    void PushButtSiteWeb_Pressed();
    void PushButtFiChiAff_Pressed();
    void PushButtCopiIdCode_Pressed();
    void PushButtFiAfWM_Pressed();
    void SegButtFichSvPr_Pressed(int segment);
    bool CanvFocus_KeyDown(int key);
    void TimerFocus_Action();
    void FichSuivPrec(int CeSegIndex);

    // ---- Rows -------------------------------------------------------------------------
    void ModifDateAnniv(int row, int column, int top);
    void PushButtAddEts_Pressed();
    void PushButtDelEts_Pressed();
    void PushButtCopiEts_Pressed();
    void PushButtGpsEts_Pressed();
    // The GPS look-up of the establishment rows (the selected ones outside a
    // batch run) through the service DerApiGps: found coordinates go into the
    // GPS cells, and the rows' address state says they belong to their address.
    void BtnGpsEts(bool Batch, bool Force, bool StripMark);
    void PushButtAddPers_Pressed();
    void PushButtDelPers_Pressed();
    void PushButtCopiPers_Pressed();
    void PushButtEnvEmail_Pressed();

    // Enabling of the side buttons from the idle flag and the report edit.
    void EnableButtons();

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void connectRows();
    QWidget* buildHeader(QWidget* parent);
    QPushButton* makeButton(const char* name, const QString& caption, const QString& tip, QWidget* parent);
    void applySplitters(const SplitterTops& t);
    SectionMetrics measureSections() const;
    void codeFieldFocusLost(QLineEdit* field, int selector);
    void focusLost(QWidget* field);
    void fillHeader();
    void showCleaned(QLineEdit* field, const QString& value);
    void enableMenuBoutons();
    void fillBrandsNotes();
    // Reports: the listing shown, positions in it, the edited report stored.
    struct RappSelection {
        qint32 start, end;
    };
    // The number of reports whose date could not be read.
    int loadReports(const QString& text);
    // Tells the user, once, of count reports whose date could not be read
    // (not during a batch run).
    void tellUndatedReports(int count);
    void showRappListing(const QString& listing);
    void setRappCaret(qint32 position);
    RappSelection rappSelection() const;
    bool storeEditedRapp();
    // A card whose file was not read whole: told of once when it is shown,
    // and kept as shown, so that closing it unchanged writes nothing. During
    // a batch run every card is kept as shown, for the run's close to tell
    // whether the user changed it.
    void rememberShownCard();
    bool unchangedSinceShown() const;
    // Saving such a card replaces its file by what could be read: 1 go back,
    // 2 (or 0) close without saving, 3 replace the file.
    int askReplaceNotReadWhole(const QString& name);

    mainwin::WinMain& m_main;
    SplitterTops m_tops;
    SectionMetrics m_metrics;
    bool m_endingEdit = false;
    bool m_marquesPressed = false;
    bool m_closed = false;
    QString m_rappModel;       // the listing shown in the report area, as built
    bool m_rappEditOpen = false; // the report area holds report NoRapp alone

    FocusCanvas* m_canvas = nullptr;
    QWidget* m_central = nullptr;
    QLineEdit* m_codeClient = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_rank = nullptr;
    QLineEdit* m_siteWeb = nullptr;
    QLineEdit* m_accesId = nullptr;
    QLineEdit* m_accesCd = nullptr;
    QPlainTextEdit* m_marques = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPlainTextEdit* m_rappVis = nullptr;
    CardListSlot* m_ets = nullptr;
    CardListSlot* m_pers = nullptr;
    SplitterLabel* m_sep[3] = {nullptr, nullptr, nullptr};
    QLabel* m_noFDateModif = nullptr;
    platform::SegmentedButton* m_svPr = nullptr;
    platform::SegmentedButton* m_editRapp = nullptr;
    platform::SegmentedButton* m_dateRapp = nullptr;
    QList<QPushButton*> m_buttons;
    platform::Http* m_http = nullptr; // the geocoding requests, made on first use
    std::shared_ptr<const CardForm> m_shownForm; // the card as shown (see rememberShownCard)
};

// Installs the card window behind the main window's card-editor port.
void InstallCardWindow(mainwin::WinMain& main);

} // namespace editor
