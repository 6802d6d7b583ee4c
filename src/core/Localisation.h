#pragma once
// The user-interface texts. Each text is a function named after it, e.g.
// Localisation::Btn_Ok(); the data lives in resources/texts/UiTexts.def.
//
// Every function takes the language (callers pass nothing: the current
// language) and returns the finished text, ready to show, cut or write.
// Look-ups keep no state and may run on the UI thread or a worker.
#include <QString>
#include <QStringView>

#include <span>

namespace Localisation {

#define MV_TEXT(Name, Kind, Text) QString Name(const QString& Language = QString());
#include "texts/UiTexts.def"
#undef MV_TEXT

// What a text is for; the name's prefix or suffix tells it too.
enum class TextKind {
    Message,     // Txt_: notices, questions, phrases other texts are built from
    Button,      // Btn_: captions of buttons and dialog choices
    Menu,        // Menu_: menu titles and items
    HelpTag,     // ..._HT: tooltips
    ColumnTitle, // ..._TitreCol: TAB-separated list headings
    Other,       // labels, check boxes, window titles, popup lists, About box
};

struct TextEntry {
    const char* name;      // e.g. "Btn_Ok"
    TextKind kind;
    QStringView frenchText; // the built-in default
};

// The whole table in file order (for tests and tooling).
std::span<const TextEntry> allTexts();

// "Localisation." followed by the name: the key a translation is filed under.
QString keyOf(const char* name);

// The one place where a translation could plug in. Every text function calls
// the hook once with its key, its French default and the language asked for,
// and returns what the hook answers. Without a hook the French text is
// returned. Set it at start-up only (workers read it without a lock);
// nullptr restores the built-in behaviour.
using LookupHook = QString (*)(const QString& key, const QString& frenchDefault, const QString& language);
void setLookupHook(LookupHook hook);

} // namespace Localisation
