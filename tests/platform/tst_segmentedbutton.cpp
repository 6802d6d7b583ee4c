/*
 * Checks that a segment caption is shown literally. The test platform is installed before each
 * case, then each data row builds a two-segment button with its caption second. That segment is
 * then measured, checked for an empty shortcut and read back through caption(1).
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/SegmentedButton.h"

#include <QFontMetrics>
#include <QTest>
#include <QToolButton>

using platform::SegmentedButton;

class TestSegmentedButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // A caption is shown as it is written, "&" included: it underlines no
    // letter, makes no keyboard shortcut and comes back unchanged.
    void captionsShownAsWritten_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("letters") << "Pr";
        QTest::newRow("ampersand alone") << "&";
        QTest::newRow("ampersand inside") << "R&D";
        QTest::newRow("two ampersands") << "&&";
    }
    void captionsShownAsWritten()
    {
        QFETCH(QString, caption);
        SegmentedButton b;
        b.setSegments({"Cl", caption});
        QToolButton* segment = b.segment(1);
        const QFontMetrics fm(segment->font());
        // TextShowMnemonic treats each "&" as a mnemonic marker, so the size matches the plain
        // single-line size of the raw caption only if every "&" in the caption still shows as a
        // visible character; for "R&D" both widths must cover all three characters.
        QCOMPARE(fm.size(Qt::TextShowMnemonic, segment->text()), fm.size(Qt::TextSingleLine, caption));
        QVERIFY(segment->shortcut().isEmpty());
        QCOMPARE(b.caption(1), caption);
    }
};

MEROVANT_TEST(TestSegmentedButton)
#include "tst_segmentedbutton.moc"
