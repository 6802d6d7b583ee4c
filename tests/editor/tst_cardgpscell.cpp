// A GPS cell typed by hand in the card window, from the key strokes to the
// card file and on to the map and the neighbours: a text that names a position
// is stored in the stored form, any other stays the user's note and is never a
// point, not even at 0,0 where another card truly stands.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "app/MenuBar1.h"
#include "editor/LignEts.h"
#include "platform/ListBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

using namespace cardwin_test;

namespace {

// The GPS line of the first establishment of a card file: the sixth line of
// its section.
QString firstGpsLine(const QByteArray& card)
{
    const QStringList lines = QString::fromUtf8(card).remove(u'\r').split(u'\n');
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^=+ Entreprises :=+$")));
    return heading < 0 ? QStringLiteral("(no section)") : lines.value(heading + 6, QStringLiteral("(no line)"));
}

// Every <coordinates> of a KML document, in order.
QStringList kmlPoints(const QByteArray& kml)
{
    QStringList points;
    const QRegularExpression re(QStringLiteral("<coordinates>([^<]*)</coordinates>"));
    for (auto it = re.globalMatch(QString::fromUtf8(kml)); it.hasNext();)
        points << it.next().captured(1);
    return points;
}

} // namespace

class CardGpsCellTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;

private Q_SLOTS:
    void cleanup()
    {
        Session::closeCardWindow();
        s.reset();
    }

    void typedTextOnEveryRoad_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // in the cell and the card file
        QTest::addColumn<QString>("kmlPoint"); // "" when the export holds no placemark
        QTest::addColumn<QString>("near");     // the neighbours' result box
        QTest::addColumn<bool>("named");       // told among the texts that name no position
        const QString none = QStringLiteral("Aucun établissements proches n'ont été détectés (distance < 200 mètres).");
        const QString nearZero =
            QStringLiteral("Des établissements semblent proches (distance < 200 mètres), la liste peut être copiée "
                           "dans le presse-papiers.\n \nZero\tAlpha SA\t0.00000,0.00000 / 0.00001,0.00001\t9");
        QTest::newRow("not available") << "n/a" << "n/a" << "" << none << true;
        QTest::newRow("letters") << "abc" << "abc" << "" << none << true;
        QTest::newRow("numbers parted by a blank") << "48.8566 2.3522" << "48.85660,2.35220" << "2.35220,48.85660"
                                                   << none << false;
        QTest::newRow("whole numbers with a comma") << "48,85" << "48,85" << "" << none << true;
        QTest::newRow("latitude beyond 90") << "91.5,2.3" << "91.5,2.3" << "" << none << true;
        QTest::newRow("a postcode") << "75 008" << "75 008" << "" << none << true;
        QTest::newRow("blanks around a word") << "  inconnu  " << "inconnu" << "" << none << true;
        // 68 characters that name no position: cut to the cell's 60, where
        // "…,2.3522" would name one, the note goes back until it names none;
        // the close cleans it again and keeps it.
        const QString zeros46(46, u'0');
        QTest::newRow("note whose cut would name a position")
            << "48.8566" + zeros46 + ",2.3522 environ" << "48.8566" + zeros46 + ",2." << "" << none << true;
        // A marked position is left out of the map but compared with the others.
        QTest::newRow("marked, blanks after the marker") << "§ 48.1, -2.1" << "§48.10000,-2.10000" << "" << none
                                                         << false;
        QTest::newRow("marked, decimal commas near 0,0") << "°0,00001;0,00001" << "°0.00001,0.00001" << ""
                                                         << nearZero << false;
        QTest::newRow("unmarked near 0,0") << "0.00001 0.00001" << "0.00001,0.00001" << "0.00001,0.00001"
                                           << nearZero << false;
    }
    void typedTextOnEveryRoad()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, kmlPoint);
        QFETCH(QString, near);
        QFETCH(bool, named);

        s = std::make_unique<Session>();
        // Beside the fixture's cards, one truly at 0,0.
        const QString db = s->world.path(QStringLiteral("BdD"));
        QVERIFY(QDir().mkpath(db));
        {
            cards::CardTable t;
            cardtest::CardValues v;
            v.nomFich = QStringLiteral("Zero");
            v.type = QStringLiteral("Cl");
            v.etsNom = QStringLiteral("\tZero SA");
            v.etsRue = v.etsRuZip = v.etsCodePost = v.etsVille = v.etsPays = QStringLiteral("\t");
            v.etsGps = QStringLiteral("\t0.00000,0.00000");
            cardtest::appendCard(t, v);
            QVERIFY(cardtest::writeBytes(QDir(db).filePath(QStringLiteral("Zero.txt")), t.CreerTxtFiche(0).toUtf8()));
        }
        QVERIFY(s->start());
        auto& dialogs = s->platform->dialogs;

        // Typed into the GPS cell of Alpha's establishment, then Enter.
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        w->RowsEts().list()->editCell(0, 6);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(field);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(w->RowsEts().cell(0, 6), stored);

        // Closed: the card file holds it.
        QVERIFY(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WinFiche::instance());
        // (The card takes the name of its first establishment, "Alpha SA".)
        const QString alpha = QDir(db).filePath(QStringLiteral("Alpha SA.txt"));
        QCOMPARE(firstGpsLine(cardtest::readBytes(alpha)), stored);
        const qint32 card = qint32(s->window->T.CP_NomFich.indexOf(QStringLiteral("Alpha SA")));
        QCOMPARE(s->window->T.CPEtsGps.value(card), u'\t' + stored);

        // "Exporter Kml…" of Alpha alone: a placemark only where a position is named.
        s->window->listSelection().SelectOnly(s->rowOf(QStringLiteral("Alpha SA")));
        const QString kml = s->world.path(QStringLiteral("Carte.kml"));
        dialogs.clear();
        dialogs.answers = {1, 2}; // all establishments; no copy of the list
        dialogs.paths = {kml};
        AppMenus().action(QStringLiteral("FichierExpKml"))->trigger();
        QCOMPARE(kmlPoints(cardtest::readBytes(kml)), kmlPoint.isEmpty() ? QStringList() : QStringList{kmlPoint});
        const bool missing = std::any_of(dialogs.boxes.cbegin(), dialogs.boxes.cend(), [](const auto& b) {
            return b.text.endsWith(QStringLiteral("\n \n • Alpha SA"));
        });
        QCOMPARE(missing, named);

        // "Détecter voisins": no pair at 0 m with the card at 0,0.
        dialogs.clear();
        // No duplicates: on to the neighbours; the texts that name no position: Ok; the result: Ok.
        dialogs.answers = named ? QList<int>{2, 2, 1} : QList<int>{2, 1};
        AppMenus().action(QStringLiteral("FichierDetectDbl"))->trigger();
        QCOMPARE(dialogs.boxes.size(), named ? 3 : 2);
        if (named)
            QCOMPARE(dialogs.boxes.at(1).text.section(QStringLiteral("\n \n"), 1),
                     QStringLiteral(" • Alpha SA : ") + stored);
        QCOMPARE(dialogs.boxes.last().text, near);
    }
};

MEROVANT_TEST(CardGpsCellTest)
#include "tst_cardgpscell.moc"
