#pragma once
// The three file types the choosers filter on: any file, text files, KML files.
#include <QString>
#include <QStringList>

namespace FileTypes {

struct FileType {
    QString name;        // the type's text form: "any", "text", "kml"
    QString extensions;  // ".*", ".txt", ".kml"
    QString label;       // what the chooser shows
};

const FileType& Any();
const FileType& QueText();
const FileType& QueKml();
const QList<FileType>& AllFileTypes();

// The chooser filters of a type named by its text form; empty for "any" or an
// unknown name (every file offered).
QStringList NameFilters(const QString& typeName);
// The extension a save chooser adds for the type, without its dot ("txt");
// empty for "any" or an unknown name.
QString DefaultSuffix(const QString& typeName);

} // namespace FileTypes
