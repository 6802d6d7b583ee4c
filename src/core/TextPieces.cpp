#include "TextPieces.h"

#include "DialogBox.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

namespace Fncts {

namespace {

// Texts are cut from worker threads too (the import questions): the box itself
// must come up on the UI thread.
void reportInternalError(const QString& text)
{
    platform::CoopThread::callOnUi([text] { MsgErrInterne(text); });
}

} // namespace

QString FracTexte(const QString& Text, int PartNo)
{
    const qsizetype partCount = Text.count(kPlaceholder) + 1;
    if (PartNo < 1 || PartNo > partCount) {
        const QString eol = platform::platformEol();
        reportInternalError(QStringLiteral("Error ! Please contact the authors.") + eol +
                            QStringLiteral("FracTexte. Partie = ") + QString::number(PartNo) + eol +
                            QLatin1Char(' ') + eol + Text);
        return QString();
    }
    qsizetype from = 0;
    for (int i = 1; i < PartNo; ++i)
        from = Text.indexOf(kPlaceholder, from) + kPlaceholder.size();
    const qsizetype to = Text.indexOf(kPlaceholder, from);
    return to < 0 ? Text.mid(from) : Text.mid(from, to - from);
}

QString MenuLabEt(const QString& Text, bool ToCaption, int ObjectType)
{
    if (ObjectType < 0 || ObjectType > 3) {
        const QString eol = platform::platformEol();
        reportInternalError(QStringLiteral("Error !") + eol + QStringLiteral("Please contact the authors.") + eol +
                            QStringLiteral("MenuLabEt, CeTypObj = ") + QString::number(ObjectType));
        return Text;
    }
    // Every known type, the brand filter's included, undoes the doubling on the
    // way back: a brand read back from the filter must be the brand's own name,
    // or it would match no card and grow by one "&" at every save and load.
    QString result = Text;
    if (ToCaption)
        result.replace(QLatin1Char('&'), QStringLiteral("&&"));
    else
        result.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return result;
}

} // namespace Fncts
