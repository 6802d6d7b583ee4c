/*
 * Gives every user-interface text as a function generated from UiTexts.def, plus a table of all
 * entries. Each function hands its name and French default to an optional hook set with
 * setLookupHook, and without one returns the default.
 */
#include "Localisation.h"

#include <iterator>

namespace Localisation {

namespace {

// Read on every look-up without a lock, so it is set only at start-up.
LookupHook g_hook = nullptr;

// QStringLiteral keeps each default in read-only data: a look-up costs no
// allocation unless a translation answers instead.
QString lookUp(const char* name, QString frenchDefault, const QString& language)
{
    if (!g_hook)
        return frenchDefault;
    return g_hook(keyOf(name), frenchDefault, language);
}

// std::size counts the literal's terminating null, so subtracting 1 leaves the text's own length.
constexpr TextEntry kTable[] = {
#define MV_TEXT(Name, Kind, Text) {#Name, TextKind::Kind, QStringView(Text, qsizetype(std::size(Text)) - 1)},
#include "texts/UiTexts.def"
#undef MV_TEXT
};

} // namespace

// Expands to one function per entry, each passing its name as text, so the hook's key matches what
// keyOf gives for the same entry.
#define MV_TEXT(Name, Kind, Text)                                    \
    QString Name(const QString& Language)                            \
    {                                                                \
        return lookUp(#Name, QStringLiteral(Text), Language);        \
    }
#include "texts/UiTexts.def"
#undef MV_TEXT

std::span<const TextEntry> allTexts()
{
    return kTable;
}

QString keyOf(const char* name)
{
    // "Btn_Ok" gives "Localisation.Btn_Ok".
    return QStringLiteral("Localisation.") + QLatin1String(name);
}

void setLookupHook(LookupHook hook)
{
    g_hook = hook;
}

} // namespace Localisation
