#pragma once
// A small window holding the two row lists of a card and a field that can take
// the focus away from them, as the card window will hold them.
#include "TestSupport.h"
#include "app/App.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "editor/RowCleaning.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace rows_test {

struct RowsWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    editor::LignEts* ets = nullptr;
    editor::LignPers* pers = nullptr;
    QLineEdit* other = nullptr;
    QList<QDateTime> tabDateNaiss; // the card table's birth dates

    RowsWindow()
    {
        auto* layout = new QVBoxLayout(window.get());
        ets = new editor::LignEts(window.get());
        pers = new editor::LignPers(window.get());
        other = new QLineEdit;
        layout->addWidget(ets->list());
        layout->addWidget(pers->list());
        layout->addWidget(other);
        window->resize(700, 360);
        window->show();
        window->activateWindow();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(window.get()); }

    // Establishments "name/street/postcode/city", one per entry.
    void loadEts(const QList<QStringList>& rows)
    {
        editor::EtsFields f;
        for (const QStringList& r : rows)
            for (size_t c = 0; c < f.size(); ++c)
                f[c] += QLatin1Char('\t') + r.value(int(c));
        ets->LoadRows(f);
    }
    // Persons (function, first, last, phone, mobile, e-mail) with a birth date each.
    void loadPers(const QList<QStringList>& rows, const QList<QDateTime>& dates)
    {
        editor::PersFields f;
        for (int i = 0; i < rows.size(); ++i) {
            for (size_t c = 0; c < 6; ++c)
                f[c] += QLatin1Char('\t') + rows[i].value(int(c));
            tabDateNaiss.append(dates.value(i));
            f[6] += QLatin1Char('\t') + QString::number(tabDateNaiss.size() - 1);
        }
        pers->LoadRows(f, tabDateNaiss);
    }

    static QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Types text into the cell opened at (row, column).
    static void type(editor::RowList& rows, int row, int column, const QString& text)
    {
        rows.list()->editCell(row, column);
        QLineEdit* field = editor();
        QVERIFY(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static QStringList column(const editor::RowList& rows, int c)
    {
        QStringList texts;
        for (int r = 0; r < rows.rowCount(); ++r)
            texts << rows.cell(r, c);
        return texts;
    }
};

} // namespace rows_test
