#include "KmlExport.h"

#include "app/App.h"
#include "cards/CardTable.h"
#include "cards/GpsPosition.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/DialogBox.h"
#include "core/ExportPlace.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/WindowHelpers.h"
#include "geo/GpsText.h"
#include "geo/ListText.h"
#include "platform/Services.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace geo {

namespace {

int rankNumber(const QString& rank)
{
    if (rank == QStringLiteral("-ⓒ") || rank == QStringLiteral("-ⓓ"))
        return 9;
    if (!rank.isEmpty() && rank.at(0) >= u'0' && rank.at(0) <= u'9')
        return rank.at(0).unicode() - u'0';
    return 0;
}

// A character written as it stands, the run of which is copied in one go.
bool plainXml(char16_t c)
{
    return c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
}

// XML 1.0 carries TAB, LF, CR, U+0020..U+D7FF, U+E000..U+FFFD and the planes
// above (as surrogate pairs here); one other character in the text makes the
// whole document unreadable, so it is dropped.
void appendEscaped(QString& out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype from = i;
        while (i < n && plainXml(text[i].unicode()))
            ++i;
        out.append(text.mid(from, i - from));
        if (i == n)
            break;
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        case u'\t':
        case u'\n':
        case u'\r': out += QChar(c); break;
        default:
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c))
                break;
            if (QChar::isHighSurrogate(c)) {
                if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                    out += QChar(c);
                    out += text[++i];
                }
                break;
            }
            out += QChar(c);
        }
    }
}

// A placemark as the document writes it: its name escaped already, its point
// in the stored form.
struct Placemark {
    QStringView name, lat, lon;
};

constexpr QStringView kPlacemarkHead = u"\t\t\t<Placemark>\r\n\t\t\t\t<name>";
constexpr QStringView kPlacemarkIcon =
    u"</name>\r\n\t\t\t\t<Style>\r\n\t\t\t\t\t<IconStyle>\r\n\t\t\t\t\t\t<Icon>\r\n\t\t\t\t\t\t\t<href>";
constexpr QStringView kPlacemarkPoint = u"</href>\r\n\t\t\t\t\t\t</Icon>\r\n\t\t\t\t\t</IconStyle>\r\n\t\t\t\t</Style>\r\n"
                                        u"\t\t\t\t<Point>\r\n\t\t\t\t\t<coordinates>";
constexpr QStringView kPlacemarkTail = u"</coordinates>\r\n\t\t\t\t</Point>\r\n\t\t\t</Placemark>\r\n";
// Its length without the name, the icon and the point's two numbers.
constexpr qsizetype kPlacemarkFixed =
    kPlacemarkHead.size() + kPlacemarkIcon.size() + kPlacemarkPoint.size() + 1 + kPlacemarkTail.size();

// The icon link comes escaped already; the point is written longitude first.
void appendPlacemark(QString& b, const Placemark& p, const QString& escapedIcon)
{
    b += kPlacemarkHead;
    b += p.name;
    b += kPlacemarkIcon;
    b += escapedIcon;
    b += kPlacemarkPoint;
    b += p.lon;
    b += u',';
    b += p.lat;
    b += kPlacemarkTail;
}

// The values of a multi-value field (each after a TAB) into values, which
// keeps its room from card to card.
void splitValues(QStringView field, std::vector<QStringView>& values)
{
    values.clear();
    qsizetype from = field.indexOf(u'\t');
    while (from >= 0) {
        const qsizetype next = field.indexOf(u'\t', from + 1);
        values.push_back(field.mid(from + 1, (next < 0 ? field.size() : next) - from - 1));
        from = next;
    }
}

constexpr QStringView kFolderHead = u"\t<Folder>\r\n\t\t<name>";
constexpr QStringView kFolderNameEnd = u"</name>\r\n";
constexpr QStringView kFolderTail = u"\t</Folder>\r\n";

void caution(const QString& message, QWidget* parent, const QString& cause)
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(message, cause, Localisation::Btn_Ok(), QString(), QString(), 1, parent, true);
}

} // namespace

int KmlGroup(const QString& type, const QString& rank, const KmlSettings& settings)
{
    int t = 5;
    for (int i = 0; i < settings.DiffTypes.size() && i < 5; ++i)
        if (settings.DiffTypes.at(i).compare(type, Qt::CaseInsensitive) == 0) {
            t = i;
            break;
        }
    const int h = rankNumber(rank) < settings.SsGrpKml ? 1 : 0;
    return 2 * t + h;
}

namespace {

// A coordinate of the stored form: "-" for a negative non-zero value, the
// integer part without leading zeros, "." and five decimals, within limit
// degrees.
bool isStoredCoordinate(QStringView v, int limit)
{
    const bool negative = v.startsWith(u'-');
    if (negative)
        v = v.mid(1);
    const qsizetype point = v.size() - 6;
    if (point < 1 || point > 3 || v[point] != u'.' || (point > 1 && v[0] == u'0'))
        return false;
    qint64 units = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i == point)
            continue;
        if (v[i] < u'0' || v[i] > u'9')
            return false;
        units = units * 10 + (v[i].unicode() - u'0');
    }
    return units <= qint64(limit) * 100000 && (units != 0 || !negative);
}

} // namespace

namespace {

// The latitude and longitude of a position, as views into gps or, when the
// text is not in the stored form, into stored; false when it names no position
// or is marked.
bool pointOf(QStringView gps, QString& stored, QStringView& lat, QStringView& lon)
{
    QChar marker;
    const std::optional<cards::GpsPoint> p = cards::GpsPositionOf(gps, &marker);
    if (!p || !marker.isNull())
        return false;
    // Most positions are stored as the card window writes them, and are
    // written as they stand.
    if (const qsizetype comma = gps.indexOf(u',');
        comma > 0 && isStoredCoordinate(gps.left(comma), 90) && isStoredCoordinate(gps.mid(comma + 1), 180)) {
        lat = gps.left(comma);
        lon = gps.mid(comma + 1);
        return true;
    }
    cards::AppendGpsStoredForm(stored, *p);
    const qsizetype comma = stored.indexOf(u',');
    lat = QStringView(stored).left(comma);
    lon = QStringView(stored).mid(comma + 1);
    return true;
}

} // namespace

QString KmlPoint(const QString& gps)
{
    QString stored;
    QStringView lat, lon;
    return pointOf(gps, stored, lat, lon) ? lon.toString() + u',' + lat.toString() : QString();
}

QString XmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

KmlContent BuildKmlFolders(const cards::CardTable& T, const QList<qint32>& cards, bool firstOnly,
                           const KmlSettings& settings)
{
    KmlContent c;
    // The placemarks of each group are gathered first and written once the
    // whole size is known: the document, tens of megabytes for a large table,
    // is then written into place once rather than grown and copied.
    std::array<std::vector<Placemark>, 12> groups;
    std::array<QString, 12> icons; // escaped once for every placemark of the group
    for (int g = 0; g < 12; ++g)
        icons[size_t(g)] = XmlEscape(settings.TabPictKml.value(g));
    // Texts that placemarks show and the table does not hold as they are
    // (escaped names, names made for an unnamed establishment, positions
    // brought to the stored form); a deque never moves them.
    std::deque<QString> made;
    qsizetype size = 0;
    std::vector<QStringView> names, positions;
    for (const qint32 n : cards) {
        if (n < 0 || n > T.FinFiches)
            continue;
        splitValues(T.CPEtsNom.at(n), names);
        splitValues(T.CPEtsGps.at(n), positions);
        const size_t count = firstOnly ? std::min<size_t>(names.size(), 1) : names.size();
        int g = -1; // the card's group, once it has a placemark
        for (size_t k = 0; k < count; ++k) {
            const QStringView name = names[k];
            const QStringView gps = k < positions.size() ? positions[k] : QStringView();
            if (!gps.isEmpty() && IsGpsMarker(gps.front()))
                continue;
            // A position that cannot be read is told like a missing one: a
            // map program would put it somewhere else or refuse the file.
            Placemark p;
            QString& stored = made.emplace_back();
            const bool read = !gps.isEmpty() && pointOf(gps, stored, p.lat, p.lon);
            if (!read || stored.isEmpty())
                made.pop_back();
            if (!read) {
                c.missing += QStringLiteral(" • ");
                if (k > 0) {
                    c.missing += names[0];
                    c.missing += QStringLiteral(", ");
                }
                c.missing += name;
                c.missing += u'\n';
                continue;
            }
            if (g < 0)
                g = KmlGroup(T.CP_Type.at(n), T.CP_Rang.at(n), settings);
            if (name.isEmpty())
                p.name = made.emplace_back(XmlEscape(names[0].toString() + QStringLiteral(" ~") + QString::number(k)));
            else if (std::all_of(name.begin(), name.end(), [](QChar ch) { return plainXml(ch.unicode()); }))
                p.name = name;
            else
                p.name = made.emplace_back(XmlEscape(name.toString()));
            groups[size_t(g)].push_back(p);
            size += kPlacemarkFixed + p.name.size() + icons[size_t(g)].size() + p.lat.size() + p.lon.size();
        }
    }

    // The folders in their order, each with the placemarks of one group.
    std::vector<std::pair<QString, int>> folders;
    const QString prefix = Localisation::Txt_KmlGrp();
    for (int t = 0; t <= 5; ++t) {
        const QString label = t < settings.DiffTypes.size() && t < 5 ? XmlEscape(settings.DiffTypes.at(t))
                                                                     : QStringLiteral("?#?");
        const bool upper = !groups[size_t(2 * t)].empty(), lower = !groups[size_t(2 * t + 1)].empty();
        if (upper && lower) {
            folders.emplace_back(prefix + label + u'+', 2 * t);
            folders.emplace_back(prefix + label + u'-', 2 * t + 1);
        } else if (upper || lower) {
            folders.emplace_back(prefix + label, upper ? 2 * t : 2 * t + 1);
        }
    }
    for (const auto& f : folders)
        size += kFolderHead.size() + f.first.size() + kFolderNameEnd.size() + kFolderTail.size();
    c.folders.reserve(size);
    for (const auto& [name, g] : folders) {
        c.folders += kFolderHead;
        c.folders += name;
        c.folders += kFolderNameEnd;
        for (const Placemark& p : groups[size_t(g)])
            appendPlacemark(c.folders, p, icons[size_t(g)]);
        c.folders += kFolderTail;
    }
    return c;
}

QString KmlDocumentName(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4);
    return fileName;
}

QString KmlDocument(const QString& documentName, const QString& folders)
{
    QString d;
    d.reserve(folders.size() + documentName.size() + 256);
    d += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
                        "<Document>\r\n");
    d += QStringLiteral("\t<name>") + XmlEscape(documentName) + QStringLiteral("</name>\r\n");
    d += QStringLiteral("\t<open>1</open> <!-- Développe le contenu qui suit -->\r\n");
    d += folders;
    d += QStringLiteral("</Document>\r\n</kml>\r\n");
    return d;
}

void FichierExpKml(const cards::CardTable& T, const QList<qint32>& cards, QWidget* parent)
{
    if (!Fncts::DrapMenu)
        return;
    const int mode = Fncts::MyDialogBox(Localisation::Txt_ExpTousEts(), Localisation::Txt_ExportSelElts(),
                                        Localisation::Btn_Tous(), Localisation::Btn_Annuler(),
                                        Localisation::Btn_UniqPrem(), 0, parent, true);
    if (mode == 2)
        return;
    AppProperties& app = AppProps();
    const KmlSettings settings{app.DiffTypes, app.SsGrpKml, app.TabPictKml};
    const KmlContent content = BuildKmlFolders(T, cards, mode == 3, settings);
    const QString shown = content.missing.isEmpty() ? QString() : ShownList(content.missing);
    const QString eol = platform::platformEol();

    if (content.folders.isEmpty()) {
        Fncts::BeepNbT(1);
        if (content.missing.isEmpty()) {
            Fncts::MyDialogBox(Localisation::Txt_RienAexp(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                               parent, true);
        } else if (Fncts::MyDialogBox(Localisation::Txt_RienAexp() + eol + Localisation::Txt_PasDeCoordGps(), shown,
                                      Localisation::Btn_PressPap(), Localisation::Btn_Ok(), QString(), 0, parent,
                                      true) == 1) {
            Fncts::PressPapTxt(ClipboardList(content.missing));
        }
        return;
    }
    if (!content.missing.isEmpty()) {
        Fncts::BeepNbT(1);
        if (Fncts::MyDialogBox(Localisation::Txt_PasDeCoordGps(), shown, Localisation::Btn_PressPap(),
                               Localisation::Btn_Ok(), QString(), 0, parent, true) == 1)
            Fncts::PressPapTxt(ClipboardList(content.missing));
    }

    const QString path = Fncts::MyDialogSave(app.DerEltSelect, Localisation::Txt_SelectDossSauv(), QStringLiteral("kml"),
                                             QStringLiteral("Merovant_Kml"), nullptr, true);
    if (path.isEmpty() || !Fncts::ExportPlaceAccepted(path, app.DossBdD, parent))
        return;

    // Written whole into place: a failed write leaves the previous file as it was.
    const bool existed = QFileInfo::exists(path);
    const QString document = KmlDocument(KmlDocumentName(QFileInfo(path).fileName()), content.folders);
    if (int error = 0; !cards::WriteWholeFile(path, document.toUtf8(), &error)) {
        caution(existed ? Localisation::Txt_Rempl_Imposs() : Localisation::Txt_PbEcritFich(), parent,
                cards::FileWriteFailureCause(path, error));
        return;
    }
    // The next export opens where this one was written, never where one was
    // refused.
    app.DerEltSelect = Fncts::GetItemMoT_f(path, false);
}

} // namespace geo
