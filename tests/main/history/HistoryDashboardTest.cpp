/*
 * Checks HistoryDashboard. compute sums the figures of the stats rows whose ids lie between two
 * bounds. texts turns those figures into caption strings for a locale. elapsedSeconds measures the
 * time between a start and an end date-time. mailing builds fixture rows from "yyyy-MM-dd
 * HH:mm:ss" strings. The parameter table pairs chosen mailings and a locale with every expected
 * caption suffix.
 */
#include "HistoryFixture.h"

#include "main/history/HistoryDashboard.h"
#include "main/language/bVAR.h"
#include "tests/support/CaseName.h"

namespace {

class DashboardTest : public HistoryFixture
{
};

struct DashboardCase
{
    const char* name;
    QList<HistoryFixture::Mailing> mailings;
    int first, last; // rows chosen, as indexes into mailings (-1: none)
    const char* locale;
    // expected captions
    const char* sent;
    const char* read;
    const char* totals;
    const char* mb;
    const char* mbPerMessage;
    const char* time;
    const char* perMessage;
    const char* kbPerSecond;
};

// The first 10 characters give the date and everything from index 11 gives the time. An end of " "
// therefore gives the date " " and an empty time. left is whatever remains after sent and failed,
// e.g. 200 − 150 − 10 = 40.
HistoryFixture::Mailing mailing(qint64 total, qint64 sent, qint64 failed, qint64 read, double size, const char* start,
                                const char* end)
{
    HistoryFixture::Mailing m;
    m.total = total;
    m.sent = sent;
    m.failed = failed;
    m.left = total - sent - failed;
    m.read = read;
    m.size = size;
    const QString s = QString::fromLatin1(start), e = QString::fromLatin1(end);
    m.start = s.left(10);
    m.startTime = s.mid(11);
    m.end = e.left(10);
    m.endTime = e.mid(11);
    return m;
}

class DashboardCases : public DashboardTest, public ::testing::WithParamInterface<DashboardCase>
{
};

// first and last are indexes into the case's mailings, and compute receives the id at last first.
// TwoMailings passes them reversed (1, 0) to show the order makes no difference.
TEST_P(DashboardCases, CaptionsShowTheChosenMailings)
{
    const DashboardCase& c = GetParam();
    QList<qint64> ids;
    for (const HistoryFixture::Mailing& m : c.mailings)
        ids << addMailing(m);
    HistoryDashboard::Figures f;
    // With first at −1, compute is never called. The default Figures must then produce all-zero
    // captions, as NoneSelectedShowsZeros expects.
    if (c.first >= 0)
        f = HistoryDashboard::compute(stats, ids.at(c.last), ids.at(c.first));
    // it_IT writes "75,00%" with a decimal comma; en_US writes "3,725.000" with a group comma and
    // decimal point.
    const QLocale locale(QString::fromLatin1(c.locale));
    const HistoryDashboard::Texts t = HistoryDashboard::texts(f, locale);
    // For OneMailing, 150 sent and 30 read out of 200 give 75,00% and 15,00%. ZeroSent has a total
    // of 0, yet shows 0,00% rather than failing.
    EXPECT_EQ(t.prgInviati, bVAR::hysMessInviati + QString::fromUtf8(c.sent));
    EXPECT_EQ(t.prgLetti, bVAR::hysMessLetti + QString::fromUtf8(c.read));
    EXPECT_EQ(t.totali, bVAR::hysMessTotali + QString::fromUtf8(c.totals));
    // Bytes are size × sent per mailing, summed. TwoMailings gives 10240×100 + 20480×200 = 5 120
    // 000 bytes, which is 4.883 Mb. Divided over 300 sent, that is 0.016 Mb per message.
    EXPECT_EQ(t.mb, bVAR::hysMbSpediti + QString::fromUtf8(c.mb));
    EXPECT_EQ(t.mbPerMess, bVAR::hysMbMessaggio + QString::fromUtf8(c.mbPerMessage));
    // OneMailing runs from 10:00:00 to 11:02:05, which is 3725 s, or 24,833 s for each of 150
    // messages. With none sent, the whole 30 s is shown per message. A mailing whose end is " "
    // adds to the counts but not to the time.
    EXPECT_EQ(t.tempo, bVAR::hysTotTempo + QString::fromUtf8(c.time));
    EXPECT_EQ(t.tempoPerMess, bVAR::hysMedTempo + QString::fromUtf8(c.perMessage));
    // Kb/s is bytes / 1024 / seconds: 150 × 1024 Kb over 3725 s is 41,235. For TwoMailings, 5000
    // Kb over 100 s is 50.000.
    EXPECT_EQ(t.kbPerSec, bVAR::hysRappKbSec + QString::fromUtf8(c.kbPerSecond));
}

// 1 Mb = 1 048 576 bytes; sizes times sent are summed per mailing.
INSTANTIATE_TEST_SUITE_P(
    Table, DashboardCases,
    ::testing::Values(DashboardCase{"OneMailing",
                                    {mailing(200, 150, 10, 30, 1048576, "2024-03-01 10:00:00", "2024-03-01 11:02:05")},
                                    0,
                                    0,
                                    "it_IT",
                                    "75,00%",
                                    "15,00%",
                                    "200",
                                    "150,000 Mb",
                                    "1,000 Mb",
                                    "1h 02m 05s",
                                    "24,833 secondi",
                                    "41,235 Kb/s"},
                      DashboardCase{"TwoMailingsSumSizeTimesSentPerMailing",
                                    {mailing(100, 100, 0, 0, 10240, "2024-03-01 10:00:00", "2024-03-01 10:00:50"),
                                     mailing(200, 200, 0, 0, 20480, "2024-03-02 10:00:00", "2024-03-02 10:00:50")},
                                    1,
                                    0,
                                    "en_US",
                                    "100.00%",
                                    "0.00%",
                                    "300",
                                    "4.883 Mb",
                                    "0.016 Mb",
                                    "0h 01m 40s",
                                    "0.333 secondi",
                                    "50.000 Kb/s"},
                      DashboardCase{"NoneSelectedShowsZeros",
                                    {mailing(10, 10, 0, 0, 1000, "2024-03-01 10:00:00", "2024-03-01 10:00:10")},
                                    -1,
                                    -1,
                                    "it_IT",
                                    "0,00%",
                                    "0,00%",
                                    "0",
                                    "0,000 Mb",
                                    "0,000 Mb",
                                    "0h 00m 00s",
                                    "0,000 secondi",
                                    "0,000 Kb/s"},
                      DashboardCase{"ZeroSentTimeIsTheWholeTime",
                                    {mailing(0, 0, 0, 0, 5000, "2024-03-01 10:00:00", "2024-03-01 10:00:30")},
                                    0,
                                    0,
                                    "it_IT",
                                    "0,00%",
                                    "0,00%",
                                    "0",
                                    "0,000 Mb",
                                    "0,000 Mb",
                                    "0h 00m 30s",
                                    "30,000 secondi",
                                    "0,000 Kb/s"},
                      DashboardCase{"RunningMailingCountsButAddsNoTime",
                                    {mailing(100, 40, 0, 0, 1024, "2024-03-01 10:00:00", "2024-03-01 10:00:20"),
                                     mailing(50, 10, 0, 0, 1024, "2024-03-02 10:00:00", " ")},
                                    0,
                                    1,
                                    "en_US",
                                    "33.33%",
                                    "0.00%",
                                    "150",
                                    "0.049 Mb",
                                    "0.001 Mb",
                                    "0h 00m 20s",
                                    "0.400 secondi",
                                    "2.500 Kb/s"},
                      DashboardCase{"Duration3725SecondsOverADay",
                                    {mailing(1, 1, 0, 1, 0, "2024-03-01 23:30:00", "2024-03-02 00:32:05")},
                                    0,
                                    0,
                                    "en_US",
                                    "100.00%",
                                    "100.00%",
                                    "1",
                                    "0.000 Mb",
                                    "0.000 Mb",
                                    "1h 02m 05s",
                                    "3,725.000 secondi",
                                    "0.000 Kb/s"}),
    testsupport::CaseName());

TEST_F(DashboardTest, TheRangeDoesNotDependOnTheOrderOfItsBounds)
{
    // All three mailings have a size of 100 and last 10 s each. The middle one has no named id,
    // yet it is counted, so the range is inclusive of every id between the bounds. Totals are 10 +
    // 20 + 40 = 70, reads 2 + 4 + 8 = 14, time 30 s and bytes 100 × (5 + 10 + 20).
    const qint64 a = addMailing(mailing(10, 5, 1, 2, 100, "2024-03-01 10:00:00", "2024-03-01 10:00:10"));
    addMailing(mailing(20, 10, 2, 4, 100, "2024-03-01 10:00:00", "2024-03-01 10:00:10"));
    const qint64 c = addMailing(mailing(40, 20, 4, 8, 100, "2024-03-01 10:00:00", "2024-03-01 10:00:10"));
    const HistoryDashboard::Figures up = HistoryDashboard::compute(stats, c, a);
    const HistoryDashboard::Figures down = HistoryDashboard::compute(stats, a, c);
    EXPECT_EQ(up.total, 70);
    EXPECT_EQ(down.total, 70);
    EXPECT_EQ(up.read, 14);
    EXPECT_EQ(up.seconds, 30);
    EXPECT_DOUBLE_EQ(up.bytes, 100.0 * 35);
    EXPECT_EQ(HistoryDashboard::compute(stats, c, c).total, 40);
}

TEST_F(DashboardTest, ElapsedTimeNeedsAReadableEnd)
{
    using HistoryDashboard::elapsedSeconds;
    // An end before the start is not clamped: 09:59:00 after 10:00:00 gives −60.
    EXPECT_EQ(elapsedSeconds(QStringLiteral("2024-03-01"), QStringLiteral("10:00:00"), QStringLiteral("2024-03-01"),
                             QStringLiteral("11:02:05")),
              3725);
    EXPECT_EQ(elapsedSeconds(QStringLiteral("2024-03-01"), QStringLiteral("10:00:00"), QStringLiteral("2024-03-01"),
                             QStringLiteral("09:59:00")),
              -60);
    // An empty or unparsable end, such as "ieri", gives a false result rather than a number.
    EXPECT_FALSE(elapsedSeconds(QStringLiteral("2024-03-01"), QStringLiteral("10:00:00"), QString(), QString()));
    EXPECT_FALSE(elapsedSeconds(QStringLiteral("2024-03-01"), QStringLiteral("10:00:00"), QStringLiteral("ieri"),
                                QStringLiteral("10:00:00")));
    // An empty start fails as well. The check that follows spans 29220 days, i.e. 2 524 608 000 s,
    // which is above the 32-bit signed limit of 2 147 483 647 and so needs 64-bit arithmetic.
    EXPECT_FALSE(elapsedSeconds(QString(), QString(), QStringLiteral("2024-03-01"), QStringLiteral("10:00:00")));
    // Sixty-eight years and more fit: no overflow.
    EXPECT_EQ(elapsedSeconds(QStringLiteral("1950-01-01"), QStringLiteral("00:00:00"), QStringLiteral("2030-01-01"),
                             QStringLiteral("00:00:00")),
              qint64(29220) * 86400);
}

} // namespace
