#pragma once
// The web-site import that ends a contacts import: cards named in a names and
// sites text receive their site when theirs is empty, and, from a given card
// number, every card is written to its file.
#include <QString>
#include <QStringList>

#include <functional>

namespace cards {
class CardTable;
}

namespace exchange {

// The card window as the web-site import sees it.
struct SitesWebEditor {
    bool open = false;          // the card window is open
    QString newCardEtsName;     // row 0, column 0 of its establishments list
    std::function<QString()> siteField;              // its web-site field; none: not reachable
    std::function<void(const QString&)> setSiteField;
};

// A listed site without one trailing " , ".
QString CleanedSite(const QString& site);

// N -1: only the cards that receive a site are written; N ≥ 0: every card from
// N to the last is written as well. Text: names line, LF, sites line, each
// entry followed by a TAB. Malformed texts are reported and the scan goes on.
// A card that may not be rewritten (CardTable::MayRewrite) or whose file
// cannot be written keeps in the table what its file holds; such cards are
// told in one box at the end and returned as "card : cause".
QStringList ImpSitesWeb(cards::CardTable& T, const QString& folder, int N, const QString& Text,
                        const SitesWebEditor& ed);

} // namespace exchange
