#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/Version.h"
#include "app/WinInfos.h"
#include "core/BuildInfo.h"
#include "core/Flags.h"
#include "core/Localisation.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Builds a palette with only the Window and WindowText roles set; the other roles keep QPalette's
// defaults. Callers pass a text colour that contrasts with the window.
QPalette paletteWithWindow(const QColor& window, const QColor& text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

} // namespace

class TestWinInfos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reinstalls the test platform before every case, so recorded URLs and dialogs start empty;
    // emailOpensMailProgram relies on this when it expects exactly one opened URL.
    void init() { merovant_test::installTestPlatform(); }

    void logoForAppearance_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QString>("logo");
        // The light row's window lightness is 240 and the dark row's is 34, so they fall on
        // opposite sides of the 128 threshold used below.
        QTest::newRow("light") << QColor(0xF0, 0xF0, 0xF0) << ":/pictures/Merovant_Logo.png";
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x24) << ":/pictures/Merovant_LogoDark.png";
    }
    void logoForAppearance()
    {
        QFETCH(QColor, window);
        QFETCH(QString, logo);
        WinInfos box;
        // Picks white text when lightness is below 128 (34 in the dark row) and black otherwise
        // (240 in the light row).
        box.setPalette(paletteWithWindow(window, window.lightness() < 128 ? Qt::white : Qt::black));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.logoResource(), logo);
        const auto* canvas = box.findChild<QLabel*>(QStringLiteral("CanvLogo"));
        QVERIFY(canvas);
        // A null pixmap would mean the chosen resource path did not load into the label.
        QVERIFY2(!canvas->pixmap().isNull(), "the picture is in the program's resources");
        box.accept();
    }

    // Switching the desktop between light and dark while the box is open.
    void logoFollowsPaletteChange()
    {
        WinInfos box;
        box.setPalette(paletteWithWindow(QColor(0xF5, 0xF5, 0xF5), Qt::black));
        box.show();
        // There is no exposure wait here: the logo is read right after show and right after
        // setPalette, so the switch must take effect synchronously. The window lightnesses are 245
        // and 30.
        QCOMPARE(box.logoResource(), QStringLiteral(":/pictures/Merovant_Logo.png"));
        box.setPalette(paletteWithWindow(QColor(0x1E, 0x1E, 0x1E), Qt::white));
        QCOMPARE(box.logoResource(), QStringLiteral(":/pictures/Merovant_LogoDark.png"));
        box.accept();
    }

    void menuFlagWhileOpen_data()
    {
        // idleBefore is the `DrapMenu` value set before the box opens. The busy rows check that
        // the box restores false rather than forcing true on close.
        QTest::addColumn<bool>("idleBefore");
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("idle, Ok button") << true << "ok";
        QTest::newRow("idle, Escape") << true << "escape";
        QTest::newRow("idle, window closed") << true << "close";
        QTest::newRow("busy, Ok button") << false << "ok";
        QTest::newRow("busy, window closed") << false << "close";
    }
    void menuFlagWhileOpen()
    {
        QFETCH(bool, idleBefore);
        QFETCH(QString, closedBy);
        Fncts::DrapMenu = idleBefore;
        WinInfos box;
        bool idleWhileOpen = true;
        // A zero-delay timer fires only once exec has entered its event loop, so the flag and
        // modality are read while the box is open. It then closes the box the way the row names.
        QTimer::singleShot(0, &box, [&] {
            idleWhileOpen = Fncts::DrapMenu;
            QVERIFY(box.isModal());
            if (closedBy == QLatin1String("ok"))
                QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("BoutonOk")), Qt::LeftButton);
            else if (closedBy == QLatin1String("escape"))
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.close();
        });
        // This reject ends exec if the row's way of closing does nothing, so the run cannot block.
        QTimer::singleShot(5000, &box, [&] { box.reject(); }); // never hang the run
        box.exec();
        // idleWhileOpen starts true, so this also fails when the first timer never ran.
        QVERIFY(!idleWhileOpen);
        QCOMPARE(Fncts::DrapMenu, idleBefore);
    }

    void texts()
    {
        // With `AffHelpTag` on, the version label carries the build tooltip checked below;
        // versionHelpTagFollowsSwitch covers the off case.
        Fncts::AffHelpTag = true;
        WinInfos box;
        box.show();
        QCOMPARE(box.windowTitle(), Localisation::Menu_AppleApropos());
        QCOMPARE(box.findChild<QPlainTextEdit*>(QStringLiteral("TexteInfo"))->toPlainText(),
                 Localisation::Infos_Texte());
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("StTextCopRight"))->text(),
                 app::LongVersion() + Localisation::Infos_StTextCopRight());
        const auto* version = box.findChild<QLabel*>(QStringLiteral("StaticTextVersion"));
        // Only containment is required, since the label may hold text around the short version.
        QVERIFY(version->text().contains(app::ShortVersion()));
        QCOMPARE(version->toolTip(), Fncts::TypeCompil() + QStringLiteral(" - ") + Fncts::BuildDate());
        box.accept();
    }

    void versionHelpTagFollowsSwitch()
    {
        Fncts::AffHelpTag = false;
        WinInfos box;
        box.show();
        // With `AffHelpTag` off, the version label has no tooltip at all.
        QVERIFY(box.findChild<QLabel*>(QStringLiteral("StaticTextVersion"))->toolTip().isEmpty());
        box.accept();
    }

    void emailOpensMailProgram_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address");
        QTest::newRow("first address") << "Email1" << WinInfos::Email1Address();
        QTest::newRow("second address") << "Email2" << WinInfos::Email2Address();
    }
    void emailOpensMailProgram()
    {
        QFETCH(QString, label);
        QFETCH(QString, address);
        WinInfos box;
        box.show();
        auto* link = box.findChild<QLabel*>(label);
        QVERIFY(link);
        // Emits linkActivated as a click on the link would, with a mailto target built from the
        // row's address.
        Q_EMIT link->linkActivated(QStringLiteral("mailto:") + address);

        // The test platform's desktop records each URL the box asks to open, in order.
        const auto& opened = merovant_test::testPlatform().desktop.openedUrls;
        QCOMPARE(opened.size(), 1);
        const QUrl url = opened.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), address);
        // The expected subject joins a fixed prefix, the short version, a space, the compile type,
        // " - " and the build date.
        const QString subject = QStringLiteral("A propos de Merovant v.") + app::ShortVersion() + QLatin1Char(' ') +
                                Fncts::TypeCompil() + QStringLiteral(" - ") + Fncts::BuildDate();
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        // Blanks, the no-break spaces of the date and "(" travel encoded.
        const QString encoded = url.toString(QUrl::FullyEncoded);
        // After full encoding, neither an ASCII space nor U+00A0 may remain anywhere in the URL
        // text.
        QVERIFY2(!encoded.contains(QLatin1Char(' ')) && !encoded.contains(QChar(0x00A0)), qPrintable(encoded));
        // At least one %20 must appear, coming from the blanks in the subject.
        QVERIFY2(encoded.contains(QStringLiteral("%20")), qPrintable(encoded));
        box.accept();
    }
};

MEROVANT_TEST(TestWinInfos)
#include "tst_wininfos.moc"
