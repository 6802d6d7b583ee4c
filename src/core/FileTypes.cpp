/*
 * Keeps the three file types in one static table, built on first use, and turns a type name into
 * chooser filters and a default suffix. Any, QueText and QueKml take table entries by position, so
 * they depend on the table keeping this order.
 */
#include "FileTypes.h"

#include "Localisation.h"

namespace FileTypes {

const QList<FileType>& AllFileTypes()
{
    static const QList<FileType> all{
        {QStringLiteral("any"), QStringLiteral(".*"), Localisation::FileType_Tous()},
        {QStringLiteral("text"), QStringLiteral(".txt"), Localisation::FileType_Texte()},
        {QStringLiteral("kml"), QStringLiteral(".kml"), Localisation::FileType_Kml()},
    };
    return all;
}

const FileType& Any() { return AllFileTypes().at(0); }
const FileType& QueText() { return AllFileTypes().at(1); }
const FileType& QueKml() { return AllFileTypes().at(2); }

namespace {
// The type of that name that filters, or none ("any", an unknown name).
const FileType* filteringType(const QString& typeName)
{
    // The ".*" entry is the one that filters nothing, so "any" gives null here just like an
    // unknown name, and both callers then return empty.
    for (const FileType& t : AllFileTypes())
        if (t.name == typeName && t.extensions != QLatin1String(".*"))
            return &t;
    return nullptr;
}
} // namespace

QStringList NameFilters(const QString& typeName)
{
    const FileType* t = filteringType(typeName);
    return t ? QStringList{t->label} : QStringList();
}

QString DefaultSuffix(const QString& typeName)
{
    const FileType* t = filteringType(typeName);
    // mid(1) drops the leading dot, so ".kml" gives "kml".
    return t ? t->extensions.mid(1) : QString();
}

} // namespace FileTypes
