#pragma once
// What the preferences store reads from and sets on the main window: its
// rectangle, its card list, its search controls and a few of its properties.
// The main window implements it; tests use a fake, so the store runs without
// any window.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class PrefsMainWindowTarget {
public:
    virtual ~PrefsMainWindowTarget() = default;

    // The window itself, for the check that no other window opened before the
    // help-tag switch was read; nullptr when there is no real window.
    virtual QWidget* mainWidget() const = 0;

    // ---- Rectangle ----------------------------------------------------------------
    // Left, top, width, height as the window reports them; a minimised window
    // reports width and height 0.
    virtual QRect bounds() const = 0;
    virtual void setBounds(int left, int top, int width, int height) = 0;
    virtual void restoreFromMinimised() = 0;
    virtual QSize firstScreenSize() const = 0;

    // ---- Worker request number: -4 reopens the events window once cards are listed,
    // -5 does not.
    virtual void setThrPn1(int value) = 0;

    // ---- Card list `ListboxFichCP` -----------------------------------------------------
    virtual int cardListColumnCount() const = 0;
    virtual QString cardListColumnWidths() const = 0;
    virtual void setCardListColumnWidths(const QString& widths) = 0;
    virtual void setCardListSortDirection(int column, bool ascending) = 0;
    virtual void setCardListHeadingIndex(int column) = 0;
    virtual void setCardListSortingColumn(int column) = 0;
    // Sort keys in priority order: column + 1, negative for descending.
    virtual QList<qint8> LBFichSortCols() const = 0;
    virtual void setLBFichSortCols(const QList<qint8>& keys) = 0;

    // ---- Search set-up -----------------------------------------------------------------
    virtual QString MemCherchPr() const = 0;
    virtual void setMemCherchPr(const QString& text) = 0;
    // The search field's recent searches, in the order the field keeps them.
    virtual QStringList recentSearches() const = 0;
    // The ten search-in boxes `ChBoxRech(0..9)`.
    virtual bool searchInBox(int index) const = 0;
    virtual void setSearchInBox(int index, bool checked) = 0;
    // Rank filter `PopMenuChRang` (21 fixed rows; -1 when none is selected).
    virtual int rankRow() const = 0;
    virtual void setRankRow(int row) = 0;
    // Brand filter `PopMenuMarques`: row texts as the rows hold them (captions,
    // "&" doubled), in order.
    virtual int brandRowCount() const = 0;
    virtual int brandSelectedRow() const = 0;
    virtual QString brandRowText(int row) const = 0;
    virtual void addBrandRow(const QString& text) = 0;
    // Type filter `SegButtChType`: one segment per card type.
    virtual int typeSegmentCount() const = 0;
    virtual QString typeSegmentCaption(int index) const = 0;
    virtual bool typeSegmentSelected(int index) const = 0;
    // Rebuilds the type filter from the card types, selecting the TAB-separated
    // types of Selected.
    virtual void FaireSegButtChType(const QString& Selected) = 0;
    // The GPS search radius: "=" reads it, another non-empty text sets it; both
    // return the radius. An empty text would run the GPS search.
    virtual QString ActButtChGps(const QString& Arg) = 0;
};
