#pragma once
// The rules of the batch run and of the address collection that need no
// window: the run's mode text, the recipients and the text of the message
// queued for a card, the collection of the selected cards' addresses and the
// way a long list of problems is shown and copied.
#include "mail/WinMessage.h"

#include <QList>
#include <QSet>
#include <QString>

namespace cards {
class CardTable;
}

namespace mail {

// ---- Mode text of a run: mode word, TAB, option word ---------------------------
inline const QString kModeEmail = QStringLiteral("EnvoyerEmail");
inline const QString kModeGps = QStringLiteral("PassEnRevueGps");
inline const QString kModePlain = QStringLiteral("PassEnRevueSpl");
// Shift inverts the first-line preference for one run.
QString SendModeText(bool QuePremLignF, bool shift);
// Shift and Alt: plain review; Alt: every establishment again; Shift: the
// establishments whose GPS cell is a marker alone again.
QString GpsModeText(bool shift, bool alt);

// ---- The message of one card -----------------------------------------------------
// "First Last", or whichever of the two is there.
QString GreetingName(const QString& Prenom, const QString& Nom);

struct CardRecipients {
    QString to;     // the first usable address, bare
    QString cc;     // the others, bare, joined by ", " (empty with FirstOnly)
    int person = 0; // the person (from 0) the message is addressed to
    bool noPersonField = false; // the e-mail field holds no TAB at all
    bool allSentAlready = false; // every usable address has had the message in this run
};
// The recipients of a card from its persons' e-mail field (a TAB before each
// person's text). A text that is empty or marked ("§", "°", "£") is left out; a
// text may hold several addresses separated by ",". An address already in
// SentTo (lower case, bare) is left out, and every address used is added, so
// that nobody gets the message twice in one run.
CardRecipients CardRecipientsOf(const QString& CPPersEmail, bool FirstOnly, QSet<QString>& SentTo);

// The message queued for card n: the recipients above, the first
// establishment's name for the log, the model's subject, and its body with
// every "%%%" replaced by the name of the person written to.
QueuedMessage CardMessage(const cards::CardTable& T, qint32 n, const CardRecipients& r, const QString& ExpEmail,
                          const QString& MemEmailObj, const QString& MemEmailCorps);
// The test message of the model to the sender itself.
QueuedMessage ModelMessage(const QString& ExpEmail, const QString& MemEmailObj, const QString& MemEmailCorps,
                           const QString& SignaturEm, const QString& eol);

// ---- Lists of problems shown in a dialog -------------------------------------------
// The first 200 characters, a final LF dropped, platform line ends, and the
// "… … …" tail when the list was cut.
QString ShownListText(const QString& list, const QString& eol);
// The whole list with platform line ends, ending with one.
QString ClipboardListText(const QString& list, const QString& eol);

// ---- Collection of the selected cards' addresses ------------------------------------
struct EmailCollection {
    QString valid;   // the collected addresses joined by ","
    QString invalid; // " • card <text>" lines, each ended by LF
    int rows = 0, establishments = 0, withoutGps = 0;
    QStringList internalErrors;
};
// Walks the cards in the order given (the rows of the list, top first). With
// CountOnly the establishments and those without usable GPS coordinates are
// counted instead.
EmailCollection CollectEmails(const cards::CardTable& T, const QList<qint32>& Cards, bool FirstOnly, bool CountOnly,
                              const QString& eol);

} // namespace mail
