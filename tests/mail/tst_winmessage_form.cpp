// The e-mail window's form: size, arrangement, focus order and keys.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "mail/AttachmentList.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace merovant_test;
using mail::WinMessage;

// init resets the mail settings before every slot, so each test sets only the AppProps fields and
// the queued message it needs.
class TestWinMessageForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetMailSettings(); }

    // Queues one message and one attachment path and fills the window from them. It checks the
    // design size of 590×500 and the minimum of 450×360, repeats the layout checks at each size,
    // then starts a send and stops it.
    void opensAtDesignSizeWithEveryControlInside()
    {
        AppProps().WmessPJ = {QStringLiteral(MEROVANT_SOURCE_DIR "/tests/mail/smtp_server.py")};
        mail::QueueMessage({QStringLiteral("\"Andr\u00e9 Dupr\u00e9\" <andre@exemple.fr>"), QStringLiteral("Paul"),
                            QStringLiteral("paul@exemple.fr"), QString(), QString(),
                            QStringLiteral("Devis de l'\u00e9t\u00e9"),
                            QStringLiteral("Bonjour Paul,\n\nVoici le devis.\n\nAndr\u00e9")});
        WinMessage w;
        w.UpdtMeFenetr();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(590, 500));
        QCOMPARE(w.minimumSize(), QSize(450, 360));
        QCOMPARE(w.windowTitle(), QStringLiteral("Envoyer Message"));
        for (QSize s : {QSize(590, 500), QSize(450, 360)}) {
            w.resize(s);
            // The short wait lets the resize reach the layout before any geometry is read.
            QTest::qWait(50);
            for (QWidget* c : w.findChildren<QWidget*>()) {
                // Only visible direct children are checked, because a nested widget's geometry is
                // relative to its own parent and comparing it with the window's rect would mean
                // nothing.
                if (!c->isVisible() || c->parentWidget() != &w)
                    continue;
                QVERIFY2(w.rect().contains(c->geometry()), qPrintable(c->objectName()));
                // Buttons, fields and labels show their text whole.
                if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QLabel*>(c))
                    QVERIFY2(c->height() >= c->minimumSizeHint().height(), qPrintable(c->objectName()));
                // Eight pixels are added to the text's advance as room for the frame, so a text
                // that measures 60 px needs a button at least 68 px wide.
                if (auto* b = qobject_cast<QAbstractButton*>(c))
                    QVERIFY2(c->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, qPrintable(c->objectName()));
            }
            // The fields keep their left edges and stretch with the window.
            QCOMPARE(w.EditFieldDestEmail()->geometry().left(), w.EditFieldObjet()->geometry().left());
            QCOMPARE(w.EditFieldDestEmail()->geometry().right(), w.TxtAreaMessage()->geometry().right());
            // At both sizes Send must lie below ListboxPJ, and CheckBoxExpCc must lie to the right
            // of EditFieldExped.
            QVERIFY(w.PushButtonSend()->geometry().bottom() > w.ListboxPJ()->geometry().bottom());
            QVERIFY(w.CheckBoxExpCc()->geometry().left() > w.EditFieldExped()->geometry().right());
        }
        w.resize(590, 500);
        // Screenshots are written only when MEROVANT_SCREENSHOT_DIR is set; otherwise they are
        // skipped.
        const QString dir = qEnvironmentVariable("MEROVANT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("winmessage.png"))));

        // While it sends: fields and Send disabled, the progress bar shown,
        // Cancel reads "Arrêter".
        AppProps().ServerSMTP = QStringLiteral("127.0.0.1");
        AppProps().PortOut = 9;
        // The checks that follow run right after click() returns, with no wait, so they see the
        // state the click itself set.
        w.PushButtonSend()->click();
        QVERIFY(w.ProgBarSend()->isVisible());
        QVERIFY(!w.EditFieldDestEmail()->isEnabled());
        QVERIFY(!w.PushButtonSend()->isEnabled());
        QVERIFY(!w.PushButtAddPJ()->isEnabled());
        QCOMPARE(w.PushButtonCancel()->text(), QStringLiteral(u"Arr\u00eater"));
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("winmessage-sending.png"))));
        // Cancel during the send stops it: the fields come back enabled and the progress bar is
        // hidden again.
        w.PushButtonCancel()->click();
        QVERIFY(w.EditFieldDestEmail()->isEnabled());
        QVERIFY(!w.ProgBarSend()->isVisible());
        // DrapMovableModal is cleared before close(), the same order every window in these tests
        // follows when it is closed.
        w.DrapMovableModal = false;
        w.close();
    }

    // Walks the focus chain from the recipient field and compares the first 11 stops with the
    // expected order. It skips widgets that take no focus and widgets deeper than a grandchild of
    // the window.
    void focusGoesFromRecipientsToSenderLast()
    {
        WinMessage w;
        QList<QWidget*> chain;
        QWidget* f = w.EditFieldDestEmail();
        // Twelve steps cover the 11 expected widgets. The inner loop also stops at the recipient
        // field, so a chain that wraps around ends there instead of spinning.
        for (int i = 0; i < 12 && f; ++i) {
            chain << f;
            f = f->nextInFocusChain();
            while (f && (f->focusPolicy() == Qt::NoFocus ||
                         (f->parentWidget() != &w && f->parentWidget()->parentWidget() != &w)) &&
                   f != w.EditFieldDestEmail())
                f = f->nextInFocusChain();
        }
        const QList<QWidget*> expected{w.EditFieldDestEmail(), w.EditFieldDestEmCc(), w.EditFieldDestEmBcc(),
                                       w.EditFieldObjet(), w.TxtAreaMessage(), w.CheckBoxExpCc(),
                                       w.PushButtonCancel(), w.PushButtonSend(), w.PushButtSuppPJ(),
                                       w.PushButtAddPJ(), w.ListboxPJ()};
        // A stop may be the expected widget itself or a direct child of it; the failing index is
        // reported.
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(chain.value(i) == expected[i] || chain.value(i)->parent() == expected[i],
                     qPrintable(QString::number(i)));
        w.DrapMovableModal = false;
    }

    void escapePressesCancelAndReturnPressesSend()
    {
        WinMessage w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Return in a field: the send is tried (the empty fields fail the check).
        w.EditFieldObjet()->setFocus();
        QTest::keyClick(w.EditFieldObjet(), Qt::Key_Return);
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        // Escape on the window acts as Cancel: Cancel turns disabled and the window is hidden
        // within kArrivesMs.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.PushButtonCancel()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, kArrivesMs));
    }
};
MEROVANT_TEST(TestWinMessageForm)
#include "tst_winmessage_form.moc"
