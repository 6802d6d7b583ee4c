#pragma once
// The main window: the card list and its search controls, the start-up and the
// shut-down of the program, the request slot through which the background jobs
// reach the user interface, and the jobs themselves.
#include "brands/AccessFiles.h"
#include "brands/BrandTable.h"
#include "agenda/EventStore.h"
#include "cards/CardTable.h"
#include "core/MvWindow.h"
#include "mainwin/CardListModel.h"
#include "mainwin/CompanionPorts.h"
#include "mainwin/FilterEngine.h"
#include "mainwin/SearchRules.h"
#include "platform/CoopThread.h"
#include "prefs/PrefsTarget.h"

#include <QDateTime>
#include <QLockFile>
#include <QMainWindow>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
namespace platform {
class SegmentedButton;
}
namespace app {
class UpdateChecker;
}

namespace mainwin {

class SearchField;

class WinMain : public MvWindowT<QMainWindow>, public PrefsMainWindowTarget {
    Q_OBJECT
public:
    struct Options {
        QString lockPath;                 // the single-instance lock; empty: per-user default
        std::function<void()> quitApp;    // default: QCoreApplication::quit
        bool autoUpdateCheck = true;      // tests switch the network off
    };
    explicit WinMain(Options options, QWidget* parent = nullptr);
    WinMain() : WinMain(Options{}) {}
    ~WinMain() override;
    static WinMain* instance();

    // ---- The card table and what the load fills ---------------------------------
    cards::CardTable T;
    qint32& FinFiches = T.FinFiches;
    qint32& NoFiche = T.NoFiche;
    brands::BrandTable Marques;
    QStringList& TabMarques = Marques.TabMarques;   // brand names; "⊂  ⊃" is the base entry
    QStringList& TabMarqFich = Marques.TabMarqFich; // the access file of each brand
    agenda::EventStore Evnts;  // the agenda's events and their file
    QList<QDateTime>& TbEvntDate = Evnts.TbEvntDate;
    QStringList& TbEvntTxt = Evnts.TbEvntTxt;
    QList<qint32>& TbEvntNoF = Evnts.TbEvntNoF;
    QList<bool>& TbEvntChM = Evnts.TbEvntChM;

    // ---- Jobs and the request slot ------------------------------------------------
    bool ProcessEnCours = false;
    int ThrNo = 0;
    int ThrPn1 = 0;
    QString ThrPt1, ThrPt2;
    QTimer TimerThr;
    QTimer TimerQuit;
    platform::CoopThread ThreadLoad;
    platform::CoopThread ThreadFaireListe;
    platform::CoopThread ThreadChgtPrefs; // started by the preferences window
    // The import workers; their runs and the web-site import are set by the
    // exchange subsystem.
    platform::CoopThread ThreadImpListe;
    platform::CoopThread ThreadImpContacts;
    std::function<void()> ThreadImpListe_Run, ThreadImpContacts_Run;
    std::function<void(int, const QString&)> ImpSitesWeb;
    QStringList TabRemplListe;
    int AnneeCAlist = 0;
    QList<qint32> TabMemRechNoF;   // listed cards kept for a union / intersection
    QString ListMode = QStringLiteral("Normal");

    // A worker's request: performed on the UI thread by the dispatcher; the
    // posting worker stays paused until then. Returns the answer (ThrPn1 after
    // the request). Requests posted while one is pending wait their turn.
    int PostRequest(int no, int pn1, const QString& pt1 = {}, const QString& pt2 = {});
    void TimerThr_Action();
    void TimerQuit_Action();

    // ---- Start-up and shut-down ---------------------------------------------------
    // Runs once, when the window is first shown. False when start-up failed
    // (the window then closes without writing anything).
    bool Event_Opening();
    bool startupFailed() const { return m_startupFailed; }

    // ---- The card list --------------------------------------------------------------
    CardListModel& listModel() { return *m_model; }
    CardListSelection& listSelection() { return *m_selection; }
    QTableView* ListboxFichCP() const { return m_list; }
    QLabel* LabelEtatListe() const { return m_status; }
    QPushButton* PushButtFiltr() const { return m_filterButton; }
    QProgressBar* ProgWheelListe() const { return m_wheel; }
    QToolButton* SegButtEditFichCP() const { return m_editToggle; }
    QToolButton* SegButtChiAff() const { return m_revenueToggle; }
    QToolButton* SegButtEvnt() const { return m_eventsToggle; }
    QToolButton* SegButtBatchEm() const { return m_batchToggle; }
    QPushButton* PushButtCopiEmail() const { return m_copyEmailButton; }

    void ModifLignCP(bool add, int row, int card);
    int ChLignListBoxCP(int card, bool select);
    void RemplirListe();
    void AffNbFiches(int shown);
    void SortList();
    void scrollToSelection();
    QList<CardListModel::SortKey> currentSortKeys() const;

    // ---- Opening cards and revenue tables ---------------------------------------------
    void OuvrFiche(int row, int mode, int card, bool selectRow);
    void MenuOuvrFich(bool selectRow);
    void OuvrChiAff(int row, bool closeFirst, bool selectRow);
    CardEditorPort editorPort;
    RevenuePort revenuePort;
    EventsPort eventsPort;
    NotesPort notesPort;
    TrashPort trashPort;
    QPushButton* PushButtDelFichCP() const { return m_delButton; }
    QPushButton* PushButtEffLign() const { return m_effLignButton; }
    BatchPort batchPort;

    void ReInitTout();
    // Writes the events file when the events changed since it was read,
    // before the program quits or leaves its database. False when the write
    // failed and the user went back to the program, which keeps its events.
    bool SauvEvnts();

    // ---- Search ---------------------------------------------------------------------
    // Prepares a list run from the search controls; true when a criterion is set.
    bool InitRecherche(bool UseText, const QString& Mode, bool AddRecent);
    void StartListRun(const QString& mode, bool addRecent);
    // A list run in Mode, or a stop of the running job.
    void ActButtFiltr(const QString& Mode = QStringLiteral("Normal"), bool AddRecent = true);
    void PushButtFiltr_Pressed();
    // The filter button's menu: the three modes and the two resets.
    QMenu* PushButtFiltr_ConstructContextualMenu();
    void PushButtFiltr_ContextualMenuItemSelected(const QString& tag);
    void PushButtChGps_Pressed() { ActButtChGps(QString()); }
    void InitMemCherchPr();
    void InitButtFiltr(bool ClearText, bool ResetPopups, bool ResetChecks);
    SearchFieldLogic& searchLogic() { return m_logic; }
    const SearchCriteria& CritRech() const { return m_crit; }

    // ---- PrefsMainWindowTarget ------------------------------------------------------
    QWidget* mainWidget() const override { return const_cast<WinMain*>(this); }
    QRect bounds() const override;
    void setBounds(int left, int top, int width, int height) override;
    void restoreFromMinimised() override;
    QSize firstScreenSize() const override;
    void setThrPn1(int value) override { ThrPn1 = value; }
    int cardListColumnCount() const override { return CardListModel::kColumns; }
    QString cardListColumnWidths() const override;
    void setCardListColumnWidths(const QString& widths) override;
    void setCardListSortDirection(int column, bool ascending) override;
    void setCardListHeadingIndex(int column) override;
    void setCardListSortingColumn(int column) override;
    QList<qint8> LBFichSortCols() const override { return m_sortCols; }
    void setLBFichSortCols(const QList<qint8>& keys) override { m_sortCols = keys; }
    QString MemCherchPr() const override { return m_memCherchPr; }
    void setMemCherchPr(const QString& text) override { m_memCherchPr = text; }
    QStringList recentSearches() const override;
    bool searchInBox(int index) const override;
    void setSearchInBox(int index, bool checked) override;
    int rankRow() const override;
    void setRankRow(int row) override;
    int brandRowCount() const override;
    int brandSelectedRow() const override;
    QString brandRowText(int row) const override;
    void addBrandRow(const QString& text) override;
    int typeSegmentCount() const override;
    QString typeSegmentCaption(int index) const override;
    bool typeSegmentSelected(int index) const override;
    void FaireSegButtChType(const QString& Selected) override;
    QString ActButtChGps(const QString& Arg) override;

    // Search controls, for the search set-up and tests.
    SearchField* CherchField() const { return m_search; }
    QCheckBox* ChBoxRech(int i) const { return m_boxes.value(i); }
    QComboBox* PopMenuChRang() const { return m_rank; }
    QComboBox* PopMenuMarques() const { return m_brands; }
    platform::SegmentedButton* SegButtChType() const { return m_types; }

    // Brand popup rebuilt from TabMarques, restoring the choice held in its last row.
    void FairePopMarques();
    // Appends the current brand choice as the popup's last row, for the next rebuild.
    void MemoBrandChoice();
    // Rewrites the existing per-brand web access files from the cards.
    brands::AccessRun CreerFichsIdPass();

public Q_SLOTS:
    void EnableButtons(bool flag);

protected:
    void Opening() override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Request {
        int no = 0, pn1 = 0;
        QString pt1, pt2;
        std::shared_ptr<int> answer;
        std::shared_ptr<bool> done;
    };
    void buildForm();
    void bindMenus();
    void failStartup(const QString& englishText, bool beepFirst);
    bool checkDatabaseFolder();
    void performRequest();
    void tellDamagedCards();
    void resumePausedWorkers();
    void ThreadLoad_Run();
    void ThreadFaireListe_Run();
    void ThreadChgtPrefs_Run();
    void ListboxFichCP_CellPressed(int row);
    void ListboxFichCP_DoublePressed();
    bool ListboxFichCP_KeyDown(int key);
    void headerPressed(int column);
    QString firstValue(const QString& multi) const;
    int cardOfRow(int row) const { return m_model->CardOfRow(row); }
    bool editorOpen() const;
    bool revenueOpen() const;
    // Saves the revenue table shown before the card changes. True when the
    // user went back to it: the card stays, and its row is selected again.
    bool revenueTableKept();
    bool eventsOpen() const;
    void startJob();
    void Event_CancelClosing(QCloseEvent* e);
    void saveAtShutdown();

    Options m_opt;
    app::UpdateChecker* m_updateChecker = nullptr; // one check at a time, owned by the window
    std::unique_ptr<QLockFile> m_lock;
    bool m_startupFailed = false;
    bool m_opened = false;
    bool m_closing = false;
    QString m_memCherchPr;
    SearchFieldLogic m_logic;
    SearchCriteria m_crit;
    void applyFieldActions(const SearchFieldActions& a);
    BoxValues boxValues() const;
    QList<qint8> m_sortCols;
    std::deque<Request> m_requests;
    // The rows of TabRemplListe, split and sorted by the list job itself so
    // that the UI thread only moves them into the list.
    QList<CardListModel::Row> m_preparedRows;
    QList<CardListModel::SortKey> m_preparedKeys;
    ListRanks m_preparedRanks; // their key columns' ranks
    qsizetype m_preparedCount = 0;

    CardListModel* m_model = nullptr;
    QItemSelectionModel* m_selModel = nullptr;
    std::unique_ptr<CardListSelection> m_selection;
    QTableView* m_list = nullptr;
    QLabel* m_status = nullptr;
    SearchField* m_search = nullptr;
    QList<QCheckBox*> m_boxes;
    QComboBox* m_rank = nullptr;
    QComboBox* m_brands = nullptr;
    platform::SegmentedButton* m_types = nullptr;
    QPushButton* m_filterButton = nullptr;
    QLabel* m_filterArrow = nullptr;
    bool m_arrowHovered = false; // the pointer is over the arrow label, hidden meanwhile
    QProgressBar* m_wheel = nullptr;
    QToolButton* m_editToggle = nullptr;
    QToolButton* m_revenueToggle = nullptr;
    QToolButton* m_eventsToggle = nullptr;
    QToolButton* m_batchToggle = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_delButton = nullptr;
    QPushButton* m_effLignButton = nullptr;
    QPushButton* m_gpsButton = nullptr;
    QPushButton* m_copyAddressButton = nullptr;
    QPushButton* m_copyEmailButton = nullptr;
};

// A one-line search field that keeps up to 9 recent searches, newest first.
class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& t);
    QStringList recentItems() const { return m_recent; }
    void setRecentItems(const QStringList& items);
    void addRecentItem(const QString& item);
    void clearRecent() { m_recent.clear(); }
    QLineEdit* edit() const { return m_edit; }
Q_SIGNALS:
    void textChanged(const QString& t);
    void action(); // Return pressed
    void recentChosen(const QString& item);
private:
    QLineEdit* m_edit;
    QToolButton* m_menuButton;
    QStringList m_recent;
};

} // namespace mainwin
