#include "BrandTable.h"

#include "cards/TextFiles.h"
#include "cards/TextFilters.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace brands {

bool IsBase(const QString& name)
{
    return name.size() >= 3 && name.at(1) == QLatin1Char(' ') && name.at(2) == QLatin1Char(' ');
}

QString BaseLabel() { return kMarqueBase + QLatin1Char(' ') + Localisation::Txt_MarqueBase(); }

QString CleanName(const QString& name)
{
    const QString c = Fncts::PurgeTexte(name, 60, QStringLiteral("\t"), QStringLiteral(" "), true, true);
    return cards::PurgeSep(c, true, false);
}

QString CleanTypedName(const QString& name)
{
    const QString c = CleanName(name);
    return c == QLatin1String("/") ? QString() : c;
}

QStringList SplitBrands(const QString& cardBrands) { return cardBrands.split(kSepMarques); }

QString JoinBrands(const QStringList& names) { return names.join(kSepMarques); }

bool HasBrand(const QString& cardBrands, const QString& name)
{
    if (name.isEmpty() || cardBrands.isEmpty())
        return false;
    return (kSepMarques + cardBrands + kSepMarques).contains(kSepMarques + name + kSepMarques, Qt::CaseInsensitive);
}

QString PathText(const QString& file) { return file.isEmpty() ? QString() : Fncts::AbsPath_f(file, true); }

QString LignMarque(const QString& writtenName, const QString& pathText)
{
    return writtenName + kSepChamps + pathText + QLatin1Char('\n');
}

QString BrandTable::ListText() const
{
    QString text;
    for (qsizetype k = 0; k < TabMarques.size(); ++k) {
        const QString& name = TabMarques.at(k);
        text += LignMarque(name == kMarqueBase ? BaseLabel() : name, PathText(TabMarqFich.value(k)));
    }
    return text;
}

QString StoredFile(const QString& pathText)
{
    if (pathText.isEmpty())
        return {};
    // A link is kept as the link: the access file is the name the user chose,
    // and it is read and written through that link at every run.
    const QString item = Fncts::GetFitemAbsPath(pathText, false);
    if (!item.isEmpty())
        return item;
    // A folder that is not there now (a share not mounted yet) does not make
    // the path wrong: it is kept, shown as a missing file, and written back,
    // until the user changes it. A text that does not name one place (relative,
    // or with "." and ".." in it) is not a path the program wrote: none. Qt
    // takes a leading ":" for its built-in resources, which are no file of the
    // user's and would be written back under another name.
    QString body = pathText;
    if (body.size() > 1 && body.endsWith(QLatin1Char('/')))
        body.chop(1);
    if (body.startsWith(QLatin1Char(':')) || !QDir::isAbsolutePath(body) || QDir::cleanPath(body) != body)
        return {};
    return body;
}

BrandTable ParseListeMarques(const QString& text, const std::function<void()>& yield)
{
    BrandTable t;
    bool baseFound = false;
    for (const QString& line : Fncts::NormalizeLineEnds(text).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(kSepChamps);
        const QString rawName = fields.at(0);
        const QString path = fields.value(1);
        // The label after the marker is not compared: a file written in another
        // language of the interface reads the same.
        if (rawName.startsWith(kMarqueBase)) {
            t.TabMarques.append(kMarqueBase);
            t.TabMarqFich.append(StoredFile(path));
            baseFound = true;
        } else if (const QString name = CleanName(rawName); !name.isEmpty()) {
            // Cleaned as the brands window cleans what it keeps, so that a
            // hand-edited line reads as the name the window would save.
            t.TabMarques.append(name);
            t.TabMarqFich.append(StoredFile(path));
        }
        if (yield)
            yield();
    }
    if (!baseFound) {
        t.TabMarques.prepend(kMarqueBase);
        t.TabMarqFich.prepend(QString());
    }
    return t;
}

QString ArraysText(const QString& head, const QString& routine, const QString& what, qsizetype lastNames,
                   qsizetype lastFiles, const QString& namesLabel, const QString& filesLabel)
{
    const QString eol = platform::platformEol();
    return head + eol + routine + eol + what + eol + namesLabel + QString::number(lastNames) + eol + filesLabel +
           QString::number(lastFiles);
}

void LireMarques(BrandTable& table, const QString& DossBdD, const std::function<void(const QString&)>& report,
                 const std::function<void()>& yield)
{
    if (!table.TabMarques.isEmpty() || !table.TabMarqFich.isEmpty())
        report(ArraysText(kErrHead, QStringLiteral("LireMarques"), QStringLiteral("They should be empty :"),
                          table.TabMarques.size() - 1, table.TabMarqFich.size() - 1));
    QString text;
    const QString settings = QDir(DossBdD).filePath(cards::kSsDossSettings);
    if (!DossBdD.isEmpty() && QFileInfo(settings).isDir()) {
        const QString file = QDir(settings).filePath(kFichMarques);
        if (QFileInfo::exists(file))
            text = cards::LireTxt(file);
    }
    // What was there is replaced whole, so the two arrays stay parallel.
    const BrandTable read = ParseListeMarques(text, yield);
    table.TabMarques = read.TabMarques;
    table.TabMarqFich = read.TabMarqFich;
    if (!table.consistent())
        report(ArraysText(QStringLiteral("Please contact the authors."), QStringLiteral("LireMarques"), kSameCount,
                          table.TabMarques.size() - 1, table.TabMarqFich.size() - 1));
}

namespace {
BrandTable*& mainTable()
{
    static BrandTable* t = nullptr;
    return t;
}
} // namespace

BrandTable* MainTable() { return mainTable(); }
void SetMainTable(BrandTable* table) { mainTable() = table; }

} // namespace brands
