/*
 * Stands in for the main window behind PrefsMainWindowTarget: each getter reads a public field and
 * each setter writes one, so a test seeds the fields, lets the store load or save, then inspects
 * them. A few members do more. bounds hides the size while minimised. restoreFromMinimised counts
 * its calls and brings back normalRect. FaireSegButtChType rebuilds the type segments from app's
 * DiffTypes and logs its argument. ActButtChGps folds a query, a change of radius and a search
 * count into one call. boxesText flattens the ten checkboxes into one comparable string.
 */
#pragma once
// A main window as the preferences store sees it: plain fields, and a record of
// what the store asked for.
#include "prefs/AppProperties.h"
#include "prefs/PrefsTarget.h"

#include <QMap>

class FakeMainWindow : public PrefsMainWindowTarget {
public:
    QRect rect{100, 100, 900, 700};
    bool minimised = false;
    QRect normalRect{30, 70, 800, 600}; // what a restore gives back
    int restores = 0;
    QSize screen{1920, 1080};
    int thrPn1 = -1;
    int columnCount = 11;
    QString columnWidths = QStringLiteral("30,30,30,30,30,30,30,30,30,30,30");
    QMap<int, bool> sortAscending; // column -> direction set by the store
    // -99 is no column index, so a test can tell whether the store ever set the heading or the
    // sorting column.
    int headingIndex = -99;
    int sortingColumn = -99;
    QList<qint8> sortKeys;
    QString memCherchPr = QStringLiteral("untouched");
    QStringList recent;
    bool boxes[10] = {};
    int rank = 20;
    QStringList brandRows;
    int brandSelected = -1;
    QStringList segmentCaptions;
    QList<bool> segmentSelected;
    QStringList fairedSegments; // arguments of every FaireSegButtChType call
    const AppProperties* app = nullptr; // whose card types the type filter shows
    QString radius = QStringLiteral("200");
    int gpsSearches = 0;

    QWidget* widget = nullptr;

    QWidget* mainWidget() const override { return widget; }
    // While minimised only the top-left survives and the size is 0 by 0, so a caller reading
    // bounds before restoreFromMinimised gets no usable width or height.
    QRect bounds() const override { return minimised ? QRect(rect.topLeft(), QSize(0, 0)) : rect; }
    void setBounds(int left, int top, int width, int height) override { rect = QRect(left, top, width, height); }
    void restoreFromMinimised() override
    {
        // Counted on every call, minimised or not, so a test sees the request even when nothing
        // changes.
        ++restores;
        if (minimised) {
            minimised = false;
            rect = normalRect;
        }
    }
    QSize firstScreenSize() const override { return screen; }
    void setThrPn1(int value) override { thrPn1 = value; }
    int cardListColumnCount() const override { return columnCount; }
    QString cardListColumnWidths() const override { return columnWidths; }
    void setCardListColumnWidths(const QString& widths) override { columnWidths = widths; }
    void setCardListSortDirection(int column, bool ascending) override { sortAscending[column] = ascending; }
    void setCardListHeadingIndex(int column) override { headingIndex = column; }
    void setCardListSortingColumn(int column) override { sortingColumn = column; }
    QList<qint8> LBFichSortCols() const override { return sortKeys; }
    void setLBFichSortCols(const QList<qint8>& keys) override { sortKeys = keys; }
    QString MemCherchPr() const override { return memCherchPr; }
    void setMemCherchPr(const QString& text) override { memCherchPr = text; }
    QStringList recentSearches() const override { return recent; }
    // index is not checked against the ten entries of boxes; callers must keep it within 0..9.
    bool searchInBox(int index) const override { return boxes[index]; }
    void setSearchInBox(int index, bool checked) override { boxes[index] = checked; }
    int rankRow() const override { return rank; }
    void setRankRow(int row) override { rank = row; }
    int brandRowCount() const override { return int(brandRows.size()); }
    int brandSelectedRow() const override { return brandSelected; }
    QString brandRowText(int row) const override { return brandRows.at(row); }
    void addBrandRow(const QString& text) override { brandRows.append(text); }
    int typeSegmentCount() const override { return int(segmentCaptions.size()); }
    QString typeSegmentCaption(int index) const override { return segmentCaptions.at(index); }
    bool typeSegmentSelected(int index) const override { return segmentSelected.at(index); }
    void FaireSegButtChType(const QString& Selected) override
    {
        fairedSegments.append(Selected);
        // An empty argument selects nothing; splitting an empty string would instead give one
        // empty entry.
        const QStringList wanted = Selected.isEmpty() ? QStringList() : Selected.split(QLatin1Char('\t'));
        // Captions always come from app's DiffTypes, whatever was passed, and without app the bar
        // is emptied; matching ignores case, so DiffTypes {"A","B"} with Selected "b" gives flags
        // {false,true}.
        segmentCaptions = app ? app->DiffTypes : QStringList();
        segmentSelected.clear();
        for (const QString& t : segmentCaptions)
            segmentSelected.append(wanted.contains(t, Qt::CaseInsensitive));
    }
    QString ActButtChGps(const QString& Arg) override
    {
        // An empty argument counts a search and keeps the radius, "=" only asks for it, and any
        // other text becomes the new radius; every case returns the radius as it stands after the
        // call.
        if (Arg.isEmpty())
            ++gpsSearches;
        else if (Arg != QLatin1String("="))
            radius = Arg;
        return radius;
    }

    QString boxesText() const
    {
        // One character per box in index order, e.g. boxes 0 and 3 checked give "1001000000".
        QString s;
        for (bool b : boxes)
            s += b ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};
