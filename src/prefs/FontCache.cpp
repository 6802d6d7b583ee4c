/*
 * Classifies installed font families by whether their glyphs measure alike, keeps them in
 * Fncts::TabFontNoms, and caches that list in a file in DossierPref. CreerTabFonts chooses the
 * mode: start-up loadMode reads the cache and puts the "System" entry first, rebuildMode measures
 * every installed font again, and saveMode writes the list only when it differs from the text
 * rememberedText kept at start-up. Measuring goes through CurrentFontMeasurer, which is the
 * installed FontMeasurer or else a Qt-based one. For saveMode to skip an unchanged list, loadMode
 * must have run first.
 */
#include "FontCache.h"

#include "core/FolderItems.h"

#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"
#include "prefs/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace Fncts {

namespace {

const QChar kAllAlike(0x2338);    // ⌸
const QChar kLettersDiffer(0x2360); // ⍠
const QChar kPunctDiffers(0x233B);  // ⌻
const QChar kProportional(0x236F);  // ⍯
const QString kSystem = QStringLiteral("System");
// Point size at which FontClassMarker compares text widths.
constexpr int kMeasureSize = 16;

class QtFontMeasurer : public FontMeasurer {
public:
    QtFontMeasurer() : m_picture(600, 60, QImage::Format_ARGB32) {}
    QStringList installedFonts() const override { return QFontDatabase::families(); }
    double textWidth(const QString& FontName, int PointSize, const QString& Text) const override
    {
        // "System" in any letter case means the platform's general interface font, not a family of
        // that name.
        QFont font = FontName.compare(kSystem, Qt::CaseInsensitive) == 0
                         ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                         : QFont(FontName);
        font.setPointSize(PointSize);
        return QFontMetricsF(font, &m_picture).horizontalAdvance(Text);
    }

private:
    QImage m_picture; // only its resolution matters: nothing is drawn
};

FontMeasurer*& installedMeasurer()
{
    static FontMeasurer* m = nullptr;
    return m;
}

// The cache text as last read at start-up, after line-end and TAB clean-up.
QString& rememberedText()
{
    static QString t;
    return t;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, AlocaleProg) == 0; }

// The entry without its marker: the first character, a whole code point.
QString nameOf(const QString& entry)
{
    if (entry.isEmpty())
        return entry;
    // Markers are single UTF-16 units, but a surrogate pair is skipped whole: "⍯Arial" gives
    // "Arial".
    return entry.mid(entry.at(0).isHighSurrogate() && entry.size() > 1 ? 2 : 1);
}

QString cachePath()
{
    return QDir(DossierPref).filePath(kFontCacheFileName);
}

// Reads the cache into the font list; without a file the list is left as it is.
void readCache()
{
    const QString path = cachePath();
    if (DossierPref.isEmpty() || !QFileInfo::exists(path))
        return;
    QString text;
    QByteArray bytes;
    // If the read fails, text stays empty, split gives one empty entry, and normaliseFontList
    // drops it.
    if (Fncts::ReadRegularFile(path, bytes))
        text = DecodeUtf8Clean(bytes);
    text = NormalizeLineEnds(text);
    text.remove(QLatin1Char('\t'));
    rememberedText() = text;
    TabFontNoms = text.split(QLatin1Char('\n'));
}

// Drops entries too short to hold a marker and a name, and puts the "System"
// entry first.
void normaliseFontList()
{
    // The trailing newline that saveMode writes leaves an empty last entry after split; it is
    // removed here.
    TabFontNoms.removeIf([](const QString& e) { return CodePointCount(e) < 2; });
    if (TabFontNoms.isEmpty()) {
        TabFontNoms.append(QString(kProportional) + kSystem);
        return;
    }
    // The first marker order that finds a "System" entry wins, and that entry moves to index 0; if
    // none matches, a proportional one is prepended.
    for (QChar marker : {kAllAlike, kLettersDiffer, kPunctDiffers, kProportional}) {
        const QString wanted = QString(marker) + kSystem;
        for (qsizetype i = 0; i < TabFontNoms.size(); ++i) {
            if (!sameText(TabFontNoms.at(i), wanted))
                continue;
            if (i != 0)
                TabFontNoms.move(i, 0);
            return;
        }
    }
    TabFontNoms.prepend(QString(kProportional) + kSystem);
}

int loadMode(const QString& FontNom)
{
    // The size and height tables are rebuilt on every load, whatever the cache holds.
    TabFontTailles = {QStringLiteral("0"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
                      QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                      QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16")};
    TabFontHauts = {QStringLiteral("0"),  QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("+3"),
                    QStringLiteral("+4"), QStringLiteral("+5"), QStringLiteral("+6")};
    readCache();
    normaliseFontList();
    for (qsizetype i = 0; i < TabFontNoms.size(); ++i)
        if (sameText(nameOf(TabFontNoms.at(i)), FontNom))
            return int(i);
    return 0;
}

int saveMode()
{
    const QString joined = TabFontNoms.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The file "A\nB\n" is read as ["A","B",""], normalised to ["A","B"] and joined back to
    // "A\nB\n", so an unchanged list writes nothing. After ResetFontCache the joined text never
    // matches the empty remembered text, so the file is written.
    if (sameText(joined, rememberedText()) || DossierPref.isEmpty())
        return 0;
    // A cache that cannot be written only costs a refresh later: nothing is said.
    prefs::WritePrivateFile(cachePath(), joined.toUtf8());
    return 0;
}

int rebuildMode(const QString& FontNom)
{
    TabFontNoms.clear();
    QStringList classes[4]; // ⌸, ⍠, ⌻, ⍯
    const QChar markers[4] = {kAllAlike, kLettersDiffer, kPunctDiffers, kProportional};
    const QStringList fonts = CurrentFontMeasurer().installedFonts();
    for (const QString& name : fonts) {
        // Yields once per font, because measuring every family can take long.
        platform::CoopThread::yield();
        if (name.isEmpty() || sameText(name, kSystem))
            continue;
        const QChar m = FontClassMarker(name);
        for (int c = 0; c < 4; ++c)
            if (m == markers[c])
                classes[c].append(name);
    }
    // The "System" entry gets its measured marker and goes first; the classes then follow in the
    // order of markers, each keeping the platform's order.
    TabFontNoms.append(QString(FontClassMarker(kSystem)) + kSystem);
    int result = 0;
    for (int c = 0; c < 4; ++c) {
        for (const QString& name : classes[c]) {
            TabFontNoms.append(QString(markers[c]) + name);
            if (sameText(name, FontNom))
                result = int(TabFontNoms.size() - 1);
        }
    }
    return result;
}

} // namespace

void SetFontMeasurer(FontMeasurer* measurer) { installedMeasurer() = measurer; }

FontMeasurer& CurrentFontMeasurer()
{
    // Constructed on first use, when no measurer is installed.
    static QtFontMeasurer real;
    return installedMeasurer() ? *installedMeasurer() : real;
}

QChar FontClassMarker(const QString& FontName)
{
    const FontMeasurer& m = CurrentFontMeasurer();
    // Widths are compared exactly, as doubles.
    auto alike = [&](const char* a, const char* b) {
        return m.textWidth(FontName, kMeasureSize, QLatin1String(a)) ==
               m.textWidth(FontName, kMeasureSize, QLatin1String(b));
    };
    // Digits are tested first, then punctuation, then small and capital letters; only a font whose
    // two letter pairs both match counts as all alike.
    if (!alike("023456789", "111111111"))
        return kProportional;
    if (!alike("/-;", ".,:"))
        return kPunctDiffers;
    if (alike("abcempqw", "dfijlstu") && alike("ABCEMPQW", "DFIJLSTU"))
        return kAllAlike;
    return kLettersDiffer;
}

int CreerTabFonts(const QString& FontNom, int CetInd)
{
    switch (CetInd) {
    case 0: return loadMode(FontNom);
    case 1: return saveMode();
    case 2: return rebuildMode(FontNom);
    default:
        MsgErrInterne(QStringLiteral("Error ! Please contact the authors, Fncts - CreerTabFonts. CetInd = ") +
                      QString::number(CetInd));
        return 0;
    }
}

bool IsFontExist(const QString& FontNom)
{
    const QStringList fonts = CurrentFontMeasurer().installedFonts();
    for (const QString& name : fonts)
        if (sameText(name, FontNom))
            return true;
    return false;
}

void ResetFontCache() { rememberedText().clear(); }

} // namespace Fncts
