/*
 * Applies the preferences' list font to lists. One route indexes the font tables directly into a
 * ListBox. The other first turns the indexes into a ListFontChoice, then fits that choice to a
 * ListBox, a table view or a plain widget. Both routes reset the row height to automatic before
 * adding the extra height.
 */
#include "core/ListFont.h"

#include "core/Flags.h"
#include "platform/ListBox.h"

namespace Fncts {

void ApplyListFont(platform::ListBox& List, const std::array<qint16, 3>& IndLstBxFont)
{
    // An index beyond its table (a damaged preferences file) reads as "keep".
    QString family;
    if (IndLstBxFont[0] != 0)
        family = TabFontNoms.value(IndLstBxFont[0]).mid(1); // drop the width-class marker
    double size = 0;
    if (IndLstBxFont[1] != 0)
        size = TabFontTailles.value(IndLstBxFont[1]).toDouble();
    List.setListFont(family, size);
    // Resetting to -1 first means defaultRowHeight() reads the automatic height for the new font,
    // so the extra is added to that height rather than to an earlier one.
    List.setDefaultRowHeight(-1);
    if (IndLstBxFont[2] != 0) {
        const double extra = TabFontHauts.value(IndLstBxFont[2]).toDouble();
        List.setDefaultRowHeight(int(List.defaultRowHeight() + extra));
    }
}

} // namespace Fncts

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

namespace Fncts {

namespace {
// The whole number a table entry begins with: "12" 12, "+3" 3, "0" 0.
int entryNumber(const QString& entry)
{
    // A leading "+" is skipped; reading stops at the first non-digit, so "+3" gives 3 and "x"
    // gives 0.
    int i = entry.startsWith(QLatin1Char('+')) ? 1 : 0, n = 0;
    // Reading stops once n reaches 10000, which keeps n from growing toward int's limit.
    for (; i < entry.size() && entry.at(i).isDigit() && n < 10000; ++i)
        n = n * 10 + entry.at(i).digitValue();
    return n;
}
} // namespace

ListFontChoice StoredListFont(const std::array<qint16, 3>& IndLstBxFont)
{
    ListFontChoice c;
    const QString entry = TabFontNoms.value(IndLstBxFont[0]);
    // An entry of one character or less leaves the default name "System".
    if (entry.size() > 1)
        c.name = entry.mid(1); // drop the width-class marker
    c.size = entryNumber(TabFontTailles.value(IndLstBxFont[1]));
    c.extraHeight = entryNumber(TabFontHauts.value(IndLstBxFont[2]));
    return c;
}

void ApplyListFontTo(QWidget* List, const ListFontChoice& Choice)
{
    if (!List)
        return;
    const QFont base = QApplication::font();
    // "System" stands for the application's interface font, and a size of 0 for that font's point
    // size.
    const QString family = Choice.name == QLatin1String("System") ? base.family() : Choice.name;
    const double size = Choice.size > 0 ? double(Choice.size) : base.pointSizeF();
    auto* box = qobject_cast<platform::ListBox*>(List);
    // A ListBox is looked for first, in List itself and then among its children; only failing that
    // does the table path run.
    if (!box)
        box = List->findChild<platform::ListBox*>();
    if (box) {
        box->setListFont(family, size);
        box->setDefaultRowHeight(-1);
        box->setDefaultRowHeight(box->defaultRowHeight() + Choice.extraHeight);
        return;
    }
    auto* view = qobject_cast<QTableView*>(List);
    if (!view)
        view = List->findChild<QTableView*>();
    // Without a table view, the font goes on List itself and no row height is set.
    QWidget* target = view ? static_cast<QWidget*>(view) : List;
    QFont f = target->font();
    f.setFamily(family);
    if (size > 0)
        f.setPointSizeF(size);
    target->setFont(f);
    if (view) {
        view->verticalHeader()->setMinimumSectionSize(0);
        // The minimum is cleared first so that a small font's rows are not held at the header's
        // default minimum. Each row is the font height, plus 6 pixels, plus the chosen extra.
        view->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6 + Choice.extraHeight);
    }
}

} // namespace Fncts
