// The batch run's save of one card: the card file is written from the table,
// and a card whose date order was repaired at reading is no longer told of
// once its file holds the valid one.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/WriteFailure.h"
#include "core/Localisation.h"
#include "mail/BatchRun.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Each row sets up one way for the save of card 0 to fail, or none, then checks the returned flag,
// the start of the cause text, the error code, that no dialog was raised during the save, and
// whether the saved card leaves the repaired-order list.
class TestBatchSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // An empty failure string is the row where the write goes through. The cause column holds only
    // the opening words of the expected text, because the test matches it with startsWith.
    void repairedOrderClearedOnlyByAWrite_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("cause"); // its beginning, in French
        // Whether the error handed back says the folder takes no more files.
        QTest::addColumn<bool>("folderStops");
        QTest::newRow("written") << "" << true << "" << false;
        QTest::newRow("read damaged: never written over") << "damaged" << false
                                                          << "la fiche n'a pas pu être lue en entier" << false;
        // The vanished folder is matched against the localised sentence itself, and it is one of
        // the two rows whose error code must read as a folder that takes no more files.
        QTest::newRow("database folder gone") << "gone" << false << Localisation::Txt_DossBdDerr() << true;
        QTest::newRow("folder in place of the card file") << "folder" << false
                                                          << "« Alpha.txt » n'est pas un fichier ordinaire" << false;
        QTest::newRow("read-only card file") << "readonly" << false << "« Alpha.txt » est protégé en écriture."
                                             << false;
        // Only the opening words are fixed for the locked folder, because the rest of the sentence
        // carries the folder's path.
        QTest::newRow("database folder not writable") << "lockedFolder" << false << "Le dossier « " << true;
    }
    void repairedOrderClearedOnlyByAWrite()
    {
        QFETCH(QString, failure);
        QFETCH(bool, written);
        QFETCH(QString, cause);
        QFETCH(bool, folderStops);
        QTemporaryDir tmp;
        const QString db = tmp.filePath(QStringLiteral("BdD"));
        QVERIFY(QDir().mkpath(db));
        // Two cards go in, with every address field a lone tab and the name field a tab followed
        // by the file name. Only index 0 is saved, so Beta serves as the untouched witness.
        cards::CardTable T;
        for (const char* name : {"Alpha", "Beta"}) {
            cardtest::CardValues v;
            v.nomFich = QString::fromLatin1(name);
            v.etsNom = QStringLiteral("\t") + v.nomFich;
            v.etsRue = v.etsRuZip = v.etsCodePost = v.etsVille = v.etsPays = v.etsGps = QStringLiteral("\t");
            cardtest::appendCard(T, v);
        }
        // Both cards are marked as repaired, so the check on Beta afterwards shows that a save
        // clears only the entry of the card it wrote.
        T.orderRepairedCards = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        const QString file = QDir(db).filePath(QStringLiteral("Alpha.txt"));
        // The file is seeded so that a failed save has known bytes to keep. The "damaged" row
        // changes only the table and leaves the file in place.
        QVERIFY(cardtest::writeBytes(file, "Format date : \t 9\n"));
        if (failure == "damaged")
            T.damagedCards = {QStringLiteral("Alpha")};
        else if (failure == "gone")
            QVERIFY(QDir(db).removeRecursively());
        else if (failure == "folder")
            QVERIFY(QFile::remove(file) && QDir().mkdir(file));
        else if (failure == "readonly")
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        // The folder's mode is taken before it is locked. The guard then puts it back even when a
        // QVERIFY returns early, so the temporary folder can still be removed.
        const QFileDevice::Permissions folderMode = QFile::permissions(db);
        const auto restore = qScopeGuard([&] {
            if (failure == "lockedFolder")
                QFile::setPermissions(db, folderMode);
        });
        if (failure == "lockedFolder")
            QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const QByteArray before = cardtest::readBytes(file);
        QString told;
        // The error starts at -1, so a save that never sets it fails the checks that expect 0.
        int error = -1;
        QCOMPARE(mail::SauvFicheBatch(T, 0, db, &told, &error), written);
        QVERIFY2(written ? told.isEmpty() : told.startsWith(cause), qPrintable(told));
        QCOMPARE(cards::FolderTakesNoMoreFiles(error), folderStops);
        // A card refused because it was read damaged never reaches the file system, so its code
        // stays 0 like a successful write.
        if (written || failure == "damaged")
            QCOMPARE(error, 0);
        // Apart from the row where a folder stands at the card's path, a failed save must leave
        // the file's bytes exactly as they were.
        if (!written && failure != "folder")
            QCOMPARE(cardtest::readBytes(file), before);
        // The run tells the cause itself, once, at its end.
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.isEmpty());
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());

        QCOMPARE(T.orderRepairedCards.contains(QStringLiteral("Alpha")), !written);
        QVERIFY(T.orderRepairedCards.contains(QStringLiteral("Beta")));
        // A written file must equal, byte for byte, the card's text built from the table and
        // encoded as UTF-8.
        if (written)
            QCOMPARE(cardtest::readBytes(file), T.CreerTxtFiche(0).toUtf8());
    }
};

MEROVANT_TEST(TestBatchSave)
#include "tst_batchsave.moc"
