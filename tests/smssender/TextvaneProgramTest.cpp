/*
 * Runs the textvane program as its own process against the fixture's databases and fake gateway
 * and checks the rows it leaves. start runs it offscreen with POSTMIRE_TEXTVANE_DELAY_MS at 0,
 * merges its output and passes the campaign as "ID=n". where counts a campaign's message rows that
 * match an SQL condition. The tests cover a full run, a run killed part way with a second instance
 * started during it and a rerun after, and runs with no campaign or an unknown one.
 */
#include "main/sms/SmsGateway.h"
#include "platform/Database.h"
#include "platform/ProcessLauncher.h"
#include "tests/smssender/SenderFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

using platform::Database;
using testsupport::HttpAnswer;

namespace {

class TextvaneProgramTest : public SenderFixture
{
protected:
    void start(QProcess& p, qint64 id)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("POSTMIRE_TEXTVANE_DELAY_MS"), QStringLiteral("0"));
        p.setProcessEnvironment(env);
        // Merged so that readAll in failure messages holds standard error too.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(platform::ProcessLauncher::programPath(QStringLiteral("textvane")), {QStringLiteral("ID=%1").arg(id)});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    QStringList numbers(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("+39%1").arg(3000 + i);
        return out;
    }

    qint64 where(qint64 id, const char* condition)
    {
        // The condition is pasted into the SQL text; only the campaign id is bound.
        return count(QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ? AND %1")
                         .arg(QLatin1String(condition)),
                     {id});
    }
};

} // namespace

TEST_F(TextvaneProgramTest, SendsACampaignEndToEnd)
{
    const qint64 id = addCampaign(numbers(12));
    QProcess p;
    start(p, id);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(requestedRecipients().size(), 12);
    // All twelve rows are both handled and sent.
    EXPECT_EQ(where(id, "SMS02_INVIATO = 1 AND SMS02_ELABORATO = 1"), 12);
    QSqlQuery c = Database::exec(
        history,
        QStringLiteral("SELECT SMS01_ELABORATO, SMS01_INVIATI, SMS01_FALLITI, SMS01_RIMASTI, SMS01_DATAEND"
                       " FROM SMS01_INVII WHERE SMS01_ID = ?"),
        {id});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toInt(), 1);
    EXPECT_EQ(c.value(1).toInt(), 12);
    EXPECT_EQ(c.value(2).toInt(), 0);
    EXPECT_EQ(c.value(3).toInt(), 0);
    // SMS01_DATAEND is set once the campaign ends.
    EXPECT_FALSE(c.value(4).isNull());
}

TEST_F(TextvaneProgramTest, KilledMidCampaignAndRerunSendsNoMessageTwice)
{
    const qint64 id = addCampaign(numbers(40));
    // Each send is answered after 120 ms, so the first process is still mid-campaign after five
    // requests.
    answerEverySend(HttpAnswer::delayed(120, "status=success&remaining_sms=100"));
    QProcess first;
    start(first, id);
    ASSERT_TRUE(gateway.waitForRequests(5, 20000));

    // A second sender of the same campaign leaves it to the first.
    QProcess second;
    start(second, id);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);

    first.kill(); // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(first.waitForFinished(10000));
    // A request the killed sender had already written may still be on its way
    // through the gateway's thread: count once nothing more arrives.
    for (int stable = 0, last = -1, i = 0; stable < 5 && i < 100; ++i) {
        const int now = gateway.requestCount();
        stable = now == last ? stable + 1 : 0;
        last = now;
        QThread::msleep(100);
    }
    const QStringList beforeRerun = requestedRecipients();
    // At most one row is left waiting, the one whose request the kill caught; every other request
    // matches a row marked sent.
    EXPECT_LE(where(id, "SMS02_STATO = 1"), 1);
    EXPECT_EQ(where(id, "SMS02_INVIATO = 1"), beforeRerun.size() - where(id, "SMS02_STATO = 1"));

    // The rerun's sends are answered at once.
    answerEverySend(HttpAnswer::ok("status=success&remaining_sms=100"));
    QProcess rerun;
    start(rerun, id);
    ASSERT_TRUE(rerun.waitForFinished(30000));
    EXPECT_EQ(rerun.exitCode(), 0) << rerun.readAll().toStdString();

    const QStringList all = requestedRecipients();
    const QSet<QString> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size()) << "a message went out twice";
    // Every message is sent, or recorded as not confirmed when the kill
    // caught its request.
    EXPECT_EQ(where(id, "SMS02_ELABORATO = 1"), 40);
    // Each row is sent or closed as not confirmed (state 2), and none is still waiting.
    EXPECT_EQ(where(id, "SMS02_INVIATO = 1") + where(id, "SMS02_STATO = 2"), 40);
    EXPECT_EQ(where(id, "SMS02_STATO = 1"), 0);
    // With no duplicates, 40 requests means each number was asked for exactly once across all
    // runs.
    EXPECT_EQ(all.size(), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT SMS01_INVIATI + SMS01_FALLITI FROM SMS01_INVII WHERE SMS01_ID = ?"), {id}),
              40);
}

TEST_F(TextvaneProgramTest, NoCampaignNumberOrNothingToSendEndsSilently)
{
    // No arguments and a campaign number with no campaign both end with exit code 0 and no gateway
    // request.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("ID=999")}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(platform::ProcessLauncher::programPath(QStringLiteral("textvane")), args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    EXPECT_EQ(gateway.requestCount(), 0);
}
