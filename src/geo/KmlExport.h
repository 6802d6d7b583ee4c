#pragma once
// The KML export: the establishments of the cards listed and selected in the
// main window become placemarks of one KML 2.2 document, in folders by card
// type (split by rank when a threshold is set), each with the icon of its
// group from the pictogram table.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace cards {
class CardTable;
}

namespace geo {

struct KmlSettings {
    QStringList DiffTypes;  // the card types, at most five
    qint16 SsGrpKml = 0;    // rank threshold 0..5; 0 keeps every type whole
    QStringList TabPictKml; // twelve icon links, one per group
};

// The group 2 × t + h of a card: t the position of its type among the card
// types (letter case ignored; 5 for none), h 1 when its rank number is below
// the threshold. Rank numbers: the digit of "0☆".."5☆", 9 for "-ⓒ" and "-ⓓ",
// 0 for "-ⓐ", "-ⓑ" and anything else.
int KmlGroup(const QString& type, const QString& rank, const KmlSettings& settings);

// The point of a position as a placemark writes it, longitude "," latitude in
// the stored form; "" when the text is marked or names no position
// (cards::GpsPositionOf). A decimal-comma text such as "48,8566;2,3522" is
// read; "48,85", "n/a" and "91.5,2.3" are not.
QString KmlPoint(const QString& gps);

// Text escaped for XML: "&", "<", ">", the double quote and the apostrophe;
// characters that XML 1.0 cannot carry (controls other than TAB, LF and CR,
// U+FFFE, U+FFFF, a surrogate without its pair) are dropped.
QString XmlEscape(const QString& text);

struct KmlContent {
    QString folders; // the folder blocks, CR LF line ends; empty: nothing to export
    QString missing; // " • name" per establishment without a position, each ended by LF
};

// The folders of the given cards (in list order), all their establishments or
// only the first of each. Marked positions are left out without a word; a
// position that cannot be read goes to the missing list.
KmlContent BuildKmlFolders(const cards::CardTable& T, const QList<qint32>& cards, bool firstOnly,
                           const KmlSettings& settings);

// The document name of a chosen file: its name without a final ".kml" (any case).
QString KmlDocumentName(const QString& fileName);

// The whole document, every line ended by CR LF.
QString KmlDocument(const QString& documentName, const QString& folders);

// The File menu command: asks for the mode, lists the establishments without a
// position, asks for the file and writes it whole (a failed write keeps the
// previous file and says so). Does nothing while the program is busy.
void FichierExpKml(const cards::CardTable& T, const QList<qint32>& cards, QWidget* parent);

} // namespace geo
