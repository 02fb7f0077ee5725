/*
 * Sums the mailings whose id lies in a range. compute reads the counts and bytes with Totals, then
 * adds each mailing's elapsed seconds from Times through elapsedSeconds. texts turns those figures
 * into captions: bVAR prefixes, numbers in the locale's form, shares of the recipients to send,
 * and duration for the total time.
 */
#include "main/history/HistoryDashboard.h"

#include "main/history/HistoryQueries.h"
#include "main/language/bVAR.h"
#include "platform/Database.h"

#include <QDateTime>

namespace HistoryDashboard {

// Returns the difference in seconds; it is negative when the end lies before the start.
std::optional<qint64> elapsedSeconds(const QString& startDate, const QString& startTime, const QString& endDate,
                                     const QString& endTime)
{
    auto when = [](const QString& date, const QString& time) -> std::optional<QDateTime> {
        // Only the first ten characters are read, so a date followed by a time part still parses.
        const QDate d = QDate::fromString(date.trimmed().left(10), Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        // An empty time counts as midnight; a time that cannot be read gives no value.
        QTime t(0, 0);
        if (!time.trimmed().isEmpty()) {
            // Two-digit hours are tried first, then a one-digit hour such as 9:05:00.
            t = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(time.trimmed(), QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                return std::nullopt;
        }
        // Local wall-clock times, counted without daylight-saving jumps.
        return QDateTime(d, t, Qt::UTC);
    };
    const auto start = when(startDate, startTime);
    const auto end = when(endDate, endTime);
    if (!start || !end)
        return std::nullopt;
    // A start at 10:00:00 and an end at 11:02:05 on the same day give 3725.
    return start->secsTo(*end);
}

Figures compute(const QSqlDatabase& stats, qint64 idA, qint64 idB)
{
    Figures f;
    // Each id is bound twice, once for min and once for max.
    QSqlQuery q = platform::Database::exec(stats, HistoryQueries::Totals, {idA, idB, idA, idB});
    if (q.next()) {
        f.total = q.value(0).toLongLong();
        f.sent = q.value(1).toLongLong();
        f.failed = q.value(2).toLongLong();
        f.remaining = q.value(3).toLongLong();
        f.read = q.value(4).toLongLong();
        f.bytes = q.value(5).toDouble();
    }
    // The first query is finished before the second runs on the same connection.
    q.finish();
    QSqlQuery t = platform::Database::exec(stats, HistoryQueries::Times, {idA, idB, idA, idB});
    // Mailings with no readable end add no time.
    while (t.next()) {
        if (const auto s = elapsedSeconds(t.value(0).toString(), t.value(1).toString(), t.value(2).toString(),
                                          t.value(3).toString()))
            f.seconds += *s;
    }
    return f;
}

// With a format of "%1h %2m %3s", 3725 becomes "1h 02m 05s", and -3725 becomes "-1h 02m 05s".
QString duration(qint64 seconds, const QString& format)
{
    const bool negative = seconds < 0;
    const qint64 a = negative ? -seconds : seconds;
    const qint64 h = a / 3600;
    const qint64 m = (a % 3600) / 60;
    const qint64 s = a % 60;
    return QString(format)
        .replace(QStringLiteral("%1"), (negative ? QStringLiteral("-") : QString()) + QString::number(h))
        .replace(QStringLiteral("%2"), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')))
        .replace(QStringLiteral("%3"), QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')));
}

Texts texts(const Figures& f, const QLocale& locale)
{
    auto num = [&locale](double v, int decimals) { return locale.toString(v, 'f', decimals); };
    auto count = [&locale](qint64 v) { return locale.toString(v); };
    auto share = [&](qint64 x) {
        // With 400 recipients and 300 sent, the share is 75.00%; a total of zero gives 0.00% for
        // every share.
        const double p = f.total > 0 ? 100.0 / double(f.total) * double(x) : 0.0;
        return num(p, 2) + QStringLiteral("%");
    };
    Texts t;
    t.prgInviati = bVAR::hysMessInviati + share(f.sent);
    t.prgFalliti = bVAR::hysMessFalliti + share(f.failed);
    t.prgRimasti = bVAR::hysMessRimasti + share(f.remaining);
    t.prgLetti = bVAR::hysMessLetti + share(f.read);
    t.totali = bVAR::hysMessTotali + count(f.total);
    t.inviati = bVAR::hysMessInviati + count(f.sent);
    t.falliti = bVAR::hysMessFalliti + count(f.failed);
    t.rimasti = bVAR::hysMessRimasti + count(f.remaining);
    t.letti = bVAR::hysMessLetti + count(f.read);
    // Mb is 1048576 bytes.
    const double mb = f.bytes / Mb;
    t.mb = bVAR::hysMbSpediti + num(mb, 3) + QStringLiteral(" Mb");
    // With nothing sent the total is shown; since bytes only count sent messages, it is then zero.
    t.mbPerMess = bVAR::hysMbMessaggio + num(f.sent >= 1 ? mb / double(f.sent) : mb, 3) + QStringLiteral(" Mb");
    t.tempo = bVAR::hysTotTempo + duration(f.seconds, bVAR::hysDurata);
    t.tempoPerMess = bVAR::hysMedTempo + num(f.sent >= 1 ? double(f.seconds) / double(f.sent) : double(f.seconds), 3) +
                     bVAR::hysSecondi;
    // 2 MB over 100 seconds gives 2097152 / 1024 / 100 = 20.480 Kb/s.
    t.kbPerSec =
        bVAR::hysRappKbSec + num(f.seconds > 0 ? f.bytes / Kb / double(f.seconds) : f.bytes / Kb, 3) + bVAR::hysKbSec;
    return t;
}

} // namespace HistoryDashboard
