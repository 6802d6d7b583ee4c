#pragma once
// The File menu command "Exporter Liste…": the cards selected in the card list
// written into a list file that the user chooses.
#include <QList>
#include <QString>

class QWidget;

namespace cards {
class CardTable;
}

namespace exchange {

// Asks which establishments and persons to write, builds the list of the given
// cards (list order), asks for the file and writes it whole: a failed write
// keeps the previous file and is told. Does nothing while the program is busy.
void FichierExpListe(const cards::CardTable& T, const QList<qint32>& cards, QWidget* parent);

} // namespace exchange
