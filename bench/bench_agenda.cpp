// experiment
#include "agenda/EventList.h"
#include "cards/CardTable.h"
#include "platform/ListBox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <cstdio>
#include <algorithm>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ListBox l;
    l.setColumns({"a","b","c","d","e","f"});
    l.setColumnWidthsText("20,90,*,0,0,0");
    l.resize(600, 400);
    l.show();
    QApplication::processEvents();
    QElapsedTimer e;
    for (int k = 0; k < 3; ++k) {
    std::printf("rows now %d\n", l.rowCount());
    e.start();
    l.setRowCount(150000);
    std::printf("setRowCount %lld ms\n", (long long)e.elapsed());
    e.restart();
    l.scrollTo(l.model()->index(75000, 0), QAbstractItemView::PositionAtTop);
    std::printf("scrollTo %lld ms top %d\n", (long long)e.elapsed(), l.rowAt(0));
    e.restart();
    QApplication::processEvents();
    std::printf("process %lld ms top %d\n", (long long)e.elapsed(), l.rowAt(0));
    e.restart();
    l.setRowCount(0);
    std::printf("setRowCount0 %lld ms\n", (long long)e.elapsed());
    QApplication::processEvents();
    }
    return 0;
}
