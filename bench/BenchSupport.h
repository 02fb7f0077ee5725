#pragma once

// Small helpers every benchmark program shares: its figures as
// "name value unit" lines, its memory, its command-line numbers.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace bench {

// Prints one figure and flushes, so a run cut short still shows what it got.
inline void report(const char* name, double value, const char* unit, int decimals = 3)
{
    std::printf("%s %.*f %s\n", name, decimals, value, unit);
    std::fflush(stdout);
}

// A kB field of /proc/self/status ("VmRSS:", "VmHWM:"); 0 when unreadable.
inline qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // /proc files report no size: read them whole.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resident memory now, in MB.
inline double rssMb()
{
    return double(statusKb("VmRSS:")) / 1024.0;
}

// Peak resident memory of the run so far, in MB.
inline double peakRssMb()
{
    return double(statusKb("VmHWM:")) / 1024.0;
}

// The number after "name" on the command line, or fallback.
inline qint64 argument(const QStringList& args, const QString& name, qint64 fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toLongLong() : fallback;
}

} // namespace bench
