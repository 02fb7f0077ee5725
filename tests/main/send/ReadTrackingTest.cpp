/*
 * Tests ReadTracking, which asks a read-count server over HTTP how many mails of each mailing were
 * read and stores the answers. A local HTTP fixture plays the server and records each request. The
 * fixture builds a stats database and, for each mailing, a detail database file named by the
 * mailing id in a History folder. refreshAll walks the mailings in tb_invii and asks a count
 * endpoint; when the count is nonzero it also asks a detail endpoint and writes the rows read. It
 * returns error texts, one for each problem in these tests, and goes on with the next mailing.
 */
#include "main/send/ReadTracking.h"

#include "main/send/HistorySchema.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <limits>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::HttpAnswer;

namespace {

class ReadTrackingFixture : public ::testing::Test
{
protected:
    testsupport::HttpFixture http;
    platform::HttpClient client;
    // History holds one detail file for each mailing, named <id>.mdb, which mailing() creates.
    QString history = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/History");
    QSqlDatabase stats;

    void SetUp() override
    {
        stats = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/stats.mdb"),
                               QStringLiteral("rt-stats"));
        HistorySchema::createStats(stats);
        QDir().mkpath(history);
    }
    void TearDown() override
    {
        // The handle is dropped before close, so the named connection is no longer in use.
        stats = QSqlDatabase();
        Database::close(QStringLiteral("rt-stats"));
    }
    // Gives the server base without its trailing slash, in the form handed to ReadTracking.
    QString base() const
    {
        QString u = http.url(QStringLiteral("/")).toString();
        u.chop(1);
        return u;
    }
    qint64 mailing(const QString& key, const QString& sender, int detailRows)
    {
        // Each mailing starts with email_lette set to 3, so the tests can tell a kept value from a
        // newly written one.
        Database::exec(stats,
                       QStringLiteral("INSERT INTO tb_invii (chiaveRND, acc_email, email_lette) VALUES (?, ?, 3)"),
                       {key, sender});
        // The new row's id, which also names its detail file.
        const qint64 id = Database::scalar(stats, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        // A negative detailRows creates no detail file at all, while zero creates an empty one.
        if (detailRows >= 0) {
            const QString conn = QStringLiteral("rt-detail");
            {
                QSqlDatabase d = Database::open(history + QStringLiteral("/%1.mdb").arg(id), conn);
                HistorySchema::createDetail(d);
                // Rows get ids 1 to detailRows in order, and the tests use those ids as row
                // numbers.
                for (int i = 0; i < detailRows; ++i)
                    Database::exec(d, QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO) VALUES (?)"), {id});
            }
            Database::close(conn);
        }
        return id;
    }
    // Reads the six read-tracking columns of one detail row. An empty list means there is no such
    // row.
    QVariantList detail(qint64 id, qint64 row)
    {
        const QString conn = QStringLiteral("rt-read");
        QVariantList out;
        {
            QSqlDatabase d = Database::openExisting(history + QStringLiteral("/%1.mdb").arg(id), conn);
            QSqlQuery q = Database::exec(d,
                                         QStringLiteral("SELECT CN03_LETTA, CN03_DATA, CN03_ORA, CN03_IP, CN03_LTD,"
                                                        " CN03_LNG FROM CN03_DETAIL WHERE CN03_ID = ?"),
                                         {row});
            if (q.next())
                for (int i = 0; i < 6; ++i)
                    out << q.value(i);
        }
        Database::close(conn);
        return out;
    }
};

} // namespace

TEST(ReadTrackingNumbers, LeadingNumberInTheCLocale)
{
    // Leading blanks are skipped, parsing stops at the first character that is not part of a
    // number, no number gives 0, and the point is the decimal separator.
    EXPECT_EQ(ReadTracking::leadingNumber(QStringLiteral(" 7\r\n")), 7.0);
    EXPECT_EQ(ReadTracking::leadingNumber(QStringLiteral("41abc")), 41.0);
    EXPECT_EQ(ReadTracking::leadingNumber(QStringLiteral("x")), 0.0);
    EXPECT_EQ(ReadTracking::leadingNumber(QStringLiteral("2.5")), 2.5);
}

TEST_F(ReadTrackingFixture, CountsAndDetailsAreStoredWithBoundValues)
{
    // The sender holds + and @, which must reach the server percent-encoded.
    const qint64 id = mailing(QStringLiteral("0123"), QStringLiteral("a+b@x.it"), 3);
    // The answer "7|41" gives a read count of 7, and its second number goes back to the server in
    // the detail request as CN01_ID.
    http.answer(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("7|41"));
    // There are three detail lines. Row 2 has comma decimals. Row 3 has a day-first date, an IP
    // text full of quotes and an empty last field. Row -1 matches no row.
    http.answer(QStringLiteral("/GetMessaggiLettiDetail400.asp"),
                HttpAnswer::ok("2|2024-03-05|14:07:09|10.0.0.1|43,91|12,5\r\n"
                               "3|5/3/2024|9:01:02|1.2.3.4'); DROP TABLE CN03_DETAIL;--|43.91|\r\n"
                               "-1|2024-03-05|10:00:00|9.9.9.9|1|1\r\n"));
    ReadTracking rt(client, base(), history);
    const QStringList errors = rt.refreshAll(stats);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The count of 7 replaces the stored 3.
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {id}).toInt(),
              7);
    const auto reqs = http.requests();
    // One count request and one detail request make two in all.
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].query,
              QStringLiteral("KEY_INVIO_RND=0123&KEY_INVIO_MITT=a%2Bb%40x.it&KEY_INVIO_IDINVH=%1").arg(id));
    // The second number of the count answer, 41, is sent back as CN01_ID.
    EXPECT_TRUE(reqs[1].query.endsWith(QStringLiteral("&CN01_ID=41")));

    const QVariantList r2 = detail(id, 2);
    ASSERT_EQ(r2.size(), 6);
    // Row 2 is marked read, its text fields are stored as received, and "43,91" and "12,5" are
    // read with the comma as the decimal separator.
    EXPECT_EQ(r2[0].toInt(), 1);
    EXPECT_EQ(r2[1].toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(r2[2].toString(), QStringLiteral("14:07:09"));
    EXPECT_EQ(r2[3].toString(), QStringLiteral("10.0.0.1"));
    EXPECT_DOUBLE_EQ(r2[4].toDouble(), 43.91);
    EXPECT_DOUBLE_EQ(r2[5].toDouble(), 12.5);
    const QVariantList r3 = detail(id, 3);
    // The day-first short date is stored in the same year-month-day form as row 2's date.
    EXPECT_EQ(r3[1].toString(), QStringLiteral("2024-03-05"));
    // The IP text, with its quote, semicolon and comment marks, is stored verbatim and the table
    // is still there, so the values are bound rather than spliced into the SQL.
    EXPECT_EQ(r3[3].toString(), QStringLiteral("1.2.3.4'); DROP TABLE CN03_DETAIL;--"));
    EXPECT_DOUBLE_EQ(r3[4].toDouble(), 4391.0); // a decimal point is not the server's separator
    // An empty last field is stored as null.
    EXPECT_TRUE(r3[5].isNull());
    // Row 1 was not in the answer and -1 matched nothing, so row 1 stays unread.
    EXPECT_EQ(detail(id, 1)[0].toInt(), 0);
}

// A zero count keeps the stored 3 and skips the detail request, so only one request is made.
TEST_F(ReadTrackingFixture, ZeroCountsKeepTheStoredValueAndAskNoDetails)
{
    const qint64 id = mailing(QStringLiteral("k"), QStringLiteral("s@x.it"), 1);
    http.answer(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("0|0"));
    ReadTracking rt(client, base(), history);
    EXPECT_TRUE(rt.refreshAll(stats).isEmpty());
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {id}).toInt(),
              3);
    EXPECT_EQ(http.requests().size(), 1);
}

TEST_F(ReadTrackingFixture, BadAnswersAndMissingDetailDatabaseAreHandled)
{
    const qint64 a = mailing(QStringLiteral("k1"), QStringLiteral("s@x.it"), -1); // no detail database
    const qint64 b = mailing(QStringLiteral("k2"), QStringLiteral("s@x.it"), 2);
    // answerOnce queues answers that are used in order, so the first pair goes to mailing a and
    // the second pair to b.
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("5|9"));
    http.answerOnce(QStringLiteral("/GetMessaggiLettiDetail400.asp"), HttpAnswer::ok("1|2024-01-01|10:00:00|ip|1|1"));
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("4|8"));
    http.answerOnce(QStringLiteral("/GetMessaggiLettiDetail400.asp"),
                    HttpAnswer::ok("1|2024-01-01|10:00:00|ip|1|1\r\nbroken line\r\n2|2024-01-01|10:00:00|ip|1|1"));
    ReadTracking rt(client, base(), history);
    // Exactly one error text comes back, and the refresh still goes on to mailing b.
    const QStringList errors = rt.refreshAll(stats);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {a}).toInt(), 5);
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {b}).toInt(), 4);
    // The line before the broken one is written.
    EXPECT_EQ(detail(b, 1)[0].toInt(), 1);
    EXPECT_EQ(detail(b, 2)[0].toInt(), 0); // after the bad line nothing more is written
}

TEST_F(ReadTrackingFixture, UnreachableOrUnconfiguredServerIsAnError)
{
    mailing(QStringLiteral("k"), QStringLiteral("s@x.it"), 0);
    // An empty base address counts as one error.
    ReadTracking none(client, QString(), history);
    EXPECT_EQ(none.refreshAll(stats).size(), 1);
    // From here on the fixture drops every request.
    http.setDefaultAnswer(HttpAnswer::dropped());
    ReadTracking rt(client, base(), history, 2000);
    EXPECT_EQ(rt.refreshAll(stats).size(), 1);
}

TEST(ReadTrackingNumbers, WholeNumbersOutsideWhatACountCanBeAreRefused)
{
    EXPECT_EQ(ReadTracking::wholeNumber(7.4), 7);
    EXPECT_EQ(ReadTracking::wholeNumber(-3), -3);
    // 2^53, the point up to which a double still holds every whole number exactly, is still
    // accepted.
    EXPECT_EQ(ReadTracking::wholeNumber(9007199254740992.0), 9007199254740992LL);
    // 1e20 lies beyond any 64-bit integer, so it is refused, like a huge negative number and NaN.
    EXPECT_EQ(ReadTracking::wholeNumber(1e20), std::nullopt);
    EXPECT_EQ(ReadTracking::wholeNumber(-1e300), std::nullopt);
    EXPECT_EQ(ReadTracking::wholeNumber(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST_F(ReadTrackingFixture, NumbersPastTheRangeOfACountAreABadAnswer)
{
    const qint64 a = mailing(QStringLiteral("k1"), QStringLiteral("s@x.it"), 1);
    const qint64 b = mailing(QStringLiteral("k2"), QStringLiteral("s@x.it"), 1);
    // Either number out of range makes the answer bad: here first the count, then the second
    // number.
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("99999999999999999999|0"));
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), HttpAnswer::ok("6|99999999999999999999"));
    ReadTracking rt(client, base(), history);
    const QStringList errors = rt.refreshAll(stats);
    ASSERT_EQ(errors.size(), 2);
    // The error text quotes the raw answer.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("99999999999999999999|0"))) << errors[0].toStdString();
    // Both mailings keep their stored 3.
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {a}).toInt(), 3);
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {b}).toInt(), 3);
    EXPECT_EQ(http.requests().size(), 2); // no read details asked for
}
