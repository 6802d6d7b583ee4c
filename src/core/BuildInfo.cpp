/*
 * Describes the build for display. The target system, word size and compiler come from predefined
 * macros, and the build's date and time from __DATE__ and __TIME__. AppliHighCpu and IsOrdiModeEco
 * do nothing here.
 */
#include "BuildInfo.h"

#include <QDateTime>
#include <QTimeZone>

#include <QDate>
#include <QLocale>
#include <QSysInfo>

namespace Fncts {

QString TypeCompil()
{
#if defined(Q_OS_WIN)
    const QString system = QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    const QString system = QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    const QString system = QStringLiteral("Linux");
#else
    const QString system = QSysInfo::kernelType();
#endif
    const QString bits = QStringLiteral(" %1-bit").arg(QSysInfo::WordSize);
#if defined(__clang__)
    // __clang_version__ carries more text after the version number; only the first blank-separated
    // word is kept.
    const QString tool = QStringLiteral(" (Clang") + QStringLiteral(__clang_version__).section(QLatin1Char(' '), 0, 0);
#elif defined(__GNUC__)
    const QString tool = QStringLiteral(" (GCC") + QStringLiteral("%1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
    const QString tool = QStringLiteral(" (MSVC") + QString::number(_MSC_VER);
#else
    const QString tool = QStringLiteral(" (C++");
#endif
    return system + bits + tool + QStringLiteral(")");
}

QString BuildDate()
{
    // __DATE__ pads a one-digit day with a second blank; simplified() collapses it so the "MMM d
    // yyyy" format matches. The C locale supplies English month names.
    const QDate d = QLocale::c().toDate(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    const QString nbsp(QChar(0x00A0));
    const QTime t = QTime::fromString(QStringLiteral(__TIME__), QStringLiteral("HH:mm:ss"));
    // The compiler's date and time are the build machine's local time: name its zone.
    const QString zone = QTimeZone::systemTimeZone().abbreviation(QDateTime(d, t));
    // The seconds are dropped by keeping the first five characters of HH:mm:ss.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + nbsp + QStringLiteral(__TIME__).left(5) + nbsp + zone;
}

void AppliHighCpu(bool) {}

bool IsOrdiModeEco() { return false; }

} // namespace Fncts
