/*
 * Operating-system, processor and computer-name facts. Each public getter reads QSysInfo or
 * QHostInfo and hands the raw text to a pure helper that does the parsing, so the helpers can be
 * tested with any input. The parsing helpers fall back to fixed texts such as "0.0", "0000" or
 * "PcNoName" when the input does not fit.
 */
#include "common/bFunctions.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace bFunctions {

namespace {

const QRegularExpression& kernelNumbers()
{
    // Matches the leading major and minor numbers and an optional third number: "10.0.19045" gives
    // 10, 0 and 19045, and anything after the numbers is ignored.
    static const QRegularExpression re(QStringLiteral("\\A(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    return re;
}

bool onWindows()
{
    return QSysInfo::productType() == QStringLiteral("windows");
}

} // namespace

QString OsNameFromVersionRecord(quint32 platformId, quint32 major, quint32 minor)
{
    // Platform 1 picks a name by minor alone, platform 2 by major and then minor, and any other
    // platform gives an empty string.
    switch (platformId) {
    case 0:
        return QStringLiteral("Pre-Windows 95");
    case 1:
        switch (minor) {
        case 0:
            return QStringLiteral("Windows 95");
        case 10:
            return QStringLiteral("Windows 98");
        case 90:
            return QStringLiteral("Windows ME");
        default:
            return QStringLiteral("Windows 95/98/ME or other");
        }
    case 2:
        if (major == 4)
            return QStringLiteral("Windows NT");
        if (major == 5) {
            if (minor == 0)
                return QStringLiteral("Windows 2000");
            if (minor == 1)
                return QStringLiteral("Windows XP");
            return QStringLiteral("Windows 2000/XP or other");
        }
        if (major == 6) {
            if (minor == 0)
                return QStringLiteral("Windows Vista");
            if (minor == 1)
                return QStringLiteral("Windows Seven");
            return QStringLiteral("Windows Vista/Seven or other");
        }
        return QStringLiteral("Windows NT version no know...");
    default:
        return QString();
    }
}

QString OsVersionFromKernel(const QString& kernelVersion)
{
    const QRegularExpressionMatch m = kernelNumbers().match(kernelVersion);
    if (!m.hasMatch())
        return QStringLiteral("0.0");
    // Converting through numbers drops leading zeros: "06.01" gives "6.1".
    return QStringLiteral("%1.%2").arg(m.captured(1).toULongLong()).arg(m.captured(2).toULongLong());
}

QString OsBuildFromKernel(const QString& kernelVersion)
{
    const QRegularExpressionMatch m = kernelNumbers().match(kernelVersion);
    // A kernel version with only two numbers has no build, so "0000" comes back, as it does for
    // unmatched text.
    if (!m.hasMatch() || m.captured(3).isEmpty())
        return QStringLiteral("0000");
    return QString::number(m.captured(3).toULongLong());
}

bool IsArchitecture64(const QString& cpuArchitecture)
{
    // Any architecture name holding "64" counts (x86_64, arm64); s390x is the one 64-bit name
    // listed without it.
    return cpuArchitecture.contains(QStringLiteral("64")) || cpuArchitecture == QStringLiteral("s390x");
}

QString NamePCFrom(const QString& rawName)
{
    QString name = rawName;
    // "#" is removed before lower-casing; a name left blank, even one of spaces only, becomes
    // "PcNoName".
    name.remove(u'#');
    name = name.toLower();
    if (name.trimmed().isEmpty())
        return QStringLiteral("PcNoName");
    return name;
}

QString GetOsName()
{
    QString name;
    if (onWindows()) {
        const QString version = OsVersionFromKernel(QSysInfo::kernelVersion());
        const qsizetype dot = version.indexOf(u'.');
        // OsVersionFromKernel always returns "major.minor", so the dot is found. The record is
        // built as platform 2 from the kernel's major and minor numbers.
        name = OsNameFromVersionRecord(2, version.left(dot).toUInt(), version.mid(dot + 1).toUInt());
    } else {
        name = QSysInfo::prettyProductName();
    }
    // An empty name and one starting with "Unknown" both become the same error text.
    if (name.isEmpty() || name.startsWith(QStringLiteral("Unknown")))
        return QStringLiteral("Error Getting Version Information");
    return name;
}

QString GetOsVersion()
{
    return OsVersionFromKernel(QSysInfo::kernelVersion());
}

QString GetOsBuild()
{
    return OsBuildFromKernel(QSysInfo::kernelVersion());
}

bool Is64bit()
{
    return IsArchitecture64(QSysInfo::currentCpuArchitecture());
}

qint16 GetOsBit()
{
    return Is64bit() ? 64 : 32;
}

QString GetNamePC()
{
    return NamePCFrom(QHostInfo::localHostName());
}

} // namespace bFunctions
