#pragma once

#include <QLocale>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The history window's dashboard: totals of the mailings whose ids lie
// between two numbers (the selected rows of the newest-first grid) and the
// captions that show them. Everything is recomputed from the database.
namespace HistoryDashboard {

struct Figures
{
    qint64 total = 0;     // recipients to send
    qint64 sent = 0;      // messages sent
    qint64 failed = 0;    // messages failed
    qint64 remaining = 0; // messages left
    qint64 read = 0;      // messages read
    double bytes = 0;     // sum over the mailings of size x messages sent
    qint64 seconds = 0;   // sending time of the mailings that ended
};

// Throws platform::DatabaseError.
Figures compute(const QSqlDatabase& stats, qint64 idA, qint64 idB);

// Seconds from a start to an end stored as ISO date and "HH:MM:SS" texts;
// nothing (no value) when the end is missing or cannot be read (a mailing
// that runs or was interrupted), or when the start cannot be read.
std::optional<qint64> elapsedSeconds(const QString& startDate, const QString& startTime, const QString& endDate,
                                     const QString& endTime);

// "1h 02m 05s" in the form of the duration text.
QString duration(qint64 seconds, const QString& format);

struct Texts
{
    QString prgInviati, prgFalliti, prgRimasti, prgLetti; // shares of the recipients to send
    QString totali, inviati, falliti, rimasti, letti;     // counts
    QString mb, mbPerMess, tempo, tempoPerMess, kbPerSec; // averages
};

// The captions of a computation, numbers in the locale's form. Zero figures
// (no mailing chosen) give zeros everywhere.
Texts texts(const Figures& f, const QLocale& locale);

// One kilobyte is 1024 bytes.
constexpr double Kb = 1024.0;
constexpr double Mb = 1024.0 * 1024.0;

} // namespace HistoryDashboard
