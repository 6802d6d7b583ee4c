#include "KmlExport.h"

#include "app/App.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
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

#include <array>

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

// XML 1.0 carries TAB, LF, CR, U+0020..U+D7FF, U+E000..U+FFFD and the planes
// above (as surrogate pairs here); one other character in the text makes the
// whole document unreadable, so it is dropped.
void appendEscaped(QString& out, const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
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
                if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                    out += QChar(c);
                    out += text.at(++i);
                }
                break;
            }
            out += QChar(c);
        }
    }
}

void appendPlacemark(QString& b, const QString& name, const QString& icon, const QString& point)
{
    b += QLatin1String("\t\t\t<Placemark>\r\n\t\t\t\t<name>");
    appendEscaped(b, name);
    b += QLatin1String("</name>\r\n\t\t\t\t<Style>\r\n\t\t\t\t\t<IconStyle>\r\n\t\t\t\t\t\t<Icon>\r\n\t\t\t\t\t\t\t<href>");
    appendEscaped(b, icon);
    b += QLatin1String("</href>\r\n\t\t\t\t\t\t</Icon>\r\n\t\t\t\t\t</IconStyle>\r\n\t\t\t\t</Style>\r\n"
                       "\t\t\t\t<Point>\r\n\t\t\t\t\t<coordinates>");
    b += point;
    b += QLatin1String("</coordinates>\r\n\t\t\t\t</Point>\r\n\t\t\t</Placemark>\r\n");
}

QString folder(const QString& name, const QString& placemarks)
{
    return QStringLiteral("\t<Folder>\r\n\t\t<name>") + name + QStringLiteral("</name>\r\n") + placemarks +
           QStringLiteral("\t</Folder>\r\n");
}

void caution(const QString& message, QWidget* parent)
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(message, QString(), Localisation::Btn_Ok(), QString(), QString(), 1, parent, true);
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

QString KmlPoint(const QString& gps)
{
    // Most positions are stored as the card window writes them.
    if (const qsizetype comma = gps.indexOf(u',');
        comma > 0 && isStoredCoordinate(QStringView(gps).left(comma), 90) &&
        isStoredCoordinate(QStringView(gps).mid(comma + 1), 180))
        return gps.mid(comma + 1) + u',' + gps.left(comma);
    QString t = gps;
    t.remove(u' ');
    if (!t.isEmpty() && IsGpsMarker(t.at(0)))
        return QString();
    bool bounded = false;
    const QString stored = PurgeCoordGps(t, true, &bounded);
    if (bounded || stored.startsWith(u'\t'))
        return QString();
    const qsizetype comma = stored.indexOf(u',');
    return stored.mid(comma + 1) + u',' + stored.left(comma);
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
    std::array<QString, 12> groups;
    for (const qint32 n : cards) {
        if (n < 0 || n > T.FinFiches)
            continue;
        const QStringList names = T.CPEtsNom.at(n).split(u'\t');
        const QStringList positions = T.CPEtsGps.at(n).split(u'\t');
        const qsizetype last = firstOnly ? std::min<qsizetype>(names.size(), 2) : names.size();
        for (qsizetype k = 2; k <= last; ++k) {
            const QString& name = names.at(k - 1);
            const QString gps = positions.value(k - 1);
            const QString first = names.value(1);
            if (!gps.isEmpty() && IsGpsMarker(gps.at(0)))
                continue;
            // A position that cannot be read is told like a missing one: a
            // map program would put it somewhere else or refuse the file.
            const QString point = gps.isEmpty() ? QString() : KmlPoint(gps);
            if (point.isEmpty()) {
                c.missing += QStringLiteral(" • ") + (k == 2 ? name : first + QStringLiteral(", ") + name) + u'\n';
                continue;
            }
            const int g = KmlGroup(T.CP_Type.at(n), T.CP_Rang.at(n), settings);
            const QString shownName = name.isEmpty() ? first + QStringLiteral(" ~") + QString::number(k - 2) : name;
            appendPlacemark(groups[size_t(g)], shownName, settings.TabPictKml.value(g), point);
        }
    }
    const QString prefix = Localisation::Txt_KmlGrp();
    for (int t = 0; t <= 5; ++t) {
        const QString label = t < settings.DiffTypes.size() && t < 5 ? XmlEscape(settings.DiffTypes.at(t))
                                                                     : QStringLiteral("?#?");
        const QString& upper = groups[size_t(2 * t)];
        const QString& lower = groups[size_t(2 * t + 1)];
        if (!upper.isEmpty() && !lower.isEmpty()) {
            c.folders += folder(prefix + label + u'+', upper);
            c.folders += folder(prefix + label + u'-', lower);
        } else if (!upper.isEmpty() || !lower.isEmpty()) {
            c.folders += folder(prefix + label, upper.isEmpty() ? lower : upper);
        }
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
    QString d = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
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
    if (!cards::WriteWholeFile(path, document.toUtf8())) {
        caution(existed ? Localisation::Txt_Rempl_Imposs() : Localisation::Txt_PbEcritFich(), parent);
        return;
    }
    // The next export opens where this one was written, never where one was
    // refused.
    app.DerEltSelect = Fncts::GetItemMoT_f(path, false);
}

} // namespace geo
