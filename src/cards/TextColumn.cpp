#include "TextColumn.h"

namespace cards {

QString TextColumn::decode(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return QString();
    // QString::fromUtf8 takes a leading U+FEFF for a byte-order mark and drops it.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + decode(utf8.sliced(3));
    return QString::fromUtf8(utf8);
}

QByteArray TextColumn::encode(const QString& v)
{
    return v.isEmpty() ? QByteArray() : v.toUtf8();
}

} // namespace cards
