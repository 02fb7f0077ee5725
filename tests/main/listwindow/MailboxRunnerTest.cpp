/*
 * Drives MailboxRunner against two scratch databases and, where mail is needed, a local POP3 test
 * server, then checks the MailboxRunReport it emits and what lands in the recipient table. Each
 * fixture test gets fresh account and list files in SetUp, adds accounts with addSubRem, starts a
 * run through runAndWait and reads the last runFinished report. Reports are turned into text with
 * the short fixed labels from texts(), so whole strings can be compared. Runs go on in the
 * background, so each test that starts one waits for idle before the runner goes out of scope.
 */
#include "main/listwindow/MailboxRunner.h"
#include "main/listwindow/ui/MailboxProgressPane.h"

#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccSubRem.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/fixtures/Pop3Server.h"
#include "tests/support/TestEnvironment.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// Builds a minimal CRLF message whose body is "x"; the Message-ID comes from the hash of sender
// plus subject, so different requests get their own ids.
QByteArray request(const QString& from, const QString& subject)
{
    return QStringLiteral("From: %1\r\nTo: liste@example.com\r\nSubject: %2\r\nMessage-ID: <%3@c>\r\n\r\nx\r\n")
        .arg(from, subject, QString::number(qHash(from + subject)))
        .toUtf8();
}

class MailboxRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        accFile = TestEnvironment::scratchFolder() + QStringLiteral("/pmr_account.mdb");
        listFile = TestEnvironment::scratchFolder() + QStringLiteral("/pmr_data.mdb");
        acc = Database::open(accFile, QStringLiteral("r_acc"));
        AccountSchema::create(acc);
        list = Database::open(listFile, QStringLiteral("r_list"));
        ListDatabaseSchema::create(list);
    }
    void TearDown() override
    {
        // The handles are emptied before the named connections are closed, so no copy of a
        // connection is still held when it is removed.
        acc = QSqlDatabase();
        list = QSqlDatabase();
        Database::close(QStringLiteral("r_acc"));
        Database::close(QStringLiteral("r_list"));
    }
    qint64 addSubRem(const testsupport::Pop3Server& pop, const QString& password, int testState)
    {
        cAccSubRem s;
        s.setAccountConnection(acc);
        const qint64 id = s.NewRecord();
        // Each account points at the test server with the given password; the last argument, -3,
        // is the group that rows() and the stop test look in for new subscriptions.
        s.SaveRecord(id, QStringLiteral("liste@example.com"), pop.host(), pop.port(), pop.user(), password, 0,
                     MailboxChoices::DeleteProcessed, MailboxChoices::MoveToBlockList, 0, true, true, -3);
        // TestState is written straight into the table after saving, so a test can put accounts
        // into the states it needs; the untested-mailbox test uses 1, 0 and 2.
        Database::exec(acc, QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = ? WHERE AccountID = ?"),
                       {testState, id});
        return id;
    }
    MailboxRunReport runAndWait(MailboxRunner& runner, bool (MailboxRunner::*start)(), int reports = 1)
    {
        // Both spies exist before the start call, so the signals of a run that ends quickly are
        // still recorded.
        QSignalSpy finished(&runner, &MailboxRunner::runFinished);
        QSignalSpy idle(&runner, &MailboxRunner::idle);
        // The start method comes in as a member pointer, so one helper drives ControllaSubscribe
        // and ControllaTutto alike; isRunning must already be true on return because the work goes
        // on after the call.
        EXPECT_TRUE((runner.*start)());
        EXPECT_TRUE(runner.isRunning());
        // idle comes once, after every run of the call; ControllaTutto emits two runFinished
        // before it, hence the reports count.
        EXPECT_TRUE(idle.wait(60000));
        EXPECT_EQ(finished.count(), reports);
        EXPECT_FALSE(runner.isRunning());
        // With no report a default-built one is returned, so the caller's expectations fail
        // instead of reading an empty list.
        return finished.isEmpty() ? MailboxRunReport() : finished.last().at(0).value<MailboxRunReport>();
    }
    int rows(const QString& email, qint64 group)
    {
        return Database::scalar(list,
                                QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE email = ? AND id_grp = ?"),
                                {email, group})
            .toInt();
    }
    QString accFile, listFile;
    QSqlDatabase acc, list;
};

// "Account" in the expected strings is not one of these labels, so text() adds it itself; the
// label for unread messages is left out here and set only by the test that needs it.
MailboxRunReport::Texts texts()
{
    MailboxRunReport::Texts t;
    t.sincroOk = QStringLiteral("OK");
    t.ciSono = QStringLiteral("Ci sono");
    t.nuoveIscrizioni = QStringLiteral("iscrizioni");
    t.nuoveCancellazioni = QStringLiteral("cancellazioni");
    t.altriMessaggi = QStringLiteral("altri");
    t.emailDiRitorno = QStringLiteral("ritorni");
    t.runFailed = QStringLiteral("FALLITO");
    t.runStopped = QStringLiteral("FERMATO");
    t.errori = QStringLiteral("Errori");
    return t;
}

} // namespace

TEST_F(MailboxRunnerTest, NoMailboxGivesAnEmptyCompletedReport)
{
    MailboxRunner runner(accFile, listFile);
    const MailboxRunReport r = runAndWait(runner, &MailboxRunner::ControllaSubscribe);
    EXPECT_EQ(r.outcome, MailboxRunReport::Completed);
    EXPECT_EQ(r.mailboxes, 0);
    // The layout is the status label, a blank line, the "Ci sono" label with a colon, then one
    // line per count; with no errors no errors line appears.
    EXPECT_EQ(r.text(texts()),
              QStringLiteral("OK\r\n\r\nCi sono:\r\n0 Account\r\n0 iscrizioni\r\n0 cancellazioni\r\n0 altri"));
}

TEST_F(MailboxRunnerTest, UntestedMailboxesAreCountedButNotProcessedAndTotalsAddUp)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    pop.addMessage(request(QStringLiteral("a@example.com"), QStringLiteral("SUBSCRIBE")));
    pop.addMessage(request(QStringLiteral("b@example.com"), QStringLiteral("SUBSCRIBE")));
    // Three accounts share one server holding two requests; all three count as mailboxes, while
    // the two requests give exactly two subscriptions and leave the server empty, so they are
    // taken only once.
    addSubRem(pop, pop.password(), 1);
    addSubRem(pop, pop.password(), 0);
    addSubRem(pop, pop.password(), 2);
    MailboxRunner runner(accFile, listFile);
    QSignalSpy boxes(&runner, &MailboxRunner::mailboxProgress);
    const MailboxRunReport r = runAndWait(runner, &MailboxRunner::ControllaSubscribe);
    EXPECT_EQ(r.outcome, MailboxRunReport::Completed);
    EXPECT_EQ(r.mailboxes, 3);
    EXPECT_EQ(r.subscriptions, 2);
    EXPECT_EQ(rows(QStringLiteral("a@example.com"), -3), 1);
    EXPECT_EQ(pop.messageCount(), 0);
    ASSERT_FALSE(boxes.isEmpty());
    // The first value of the last mailboxProgress is 3, one step per account, the unprocessed ones
    // included.
    EXPECT_EQ(boxes.last().at(0).toInt(), 3);
}

TEST_F(MailboxRunnerTest, AFailingMailboxMakesTheRunFailedButTheOthersAreStillDone)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    pop.addMessage(request(QStringLiteral("a@example.com"), QStringLiteral("SUBSCRIBE")));
    // The wrong password makes one account fail; the second still subscribes, so the report is
    // Failed with one error and one subscription.
    addSubRem(pop, QStringLiteral("wrong-password"), 1);
    addSubRem(pop, pop.password(), 1);
    MailboxRunner runner(accFile, listFile);
    const MailboxRunReport r = runAndWait(runner, &MailboxRunner::ControllaSubscribe);
    EXPECT_EQ(r.outcome, MailboxRunReport::Failed);
    EXPECT_EQ(r.subscriptions, 1);
    ASSERT_EQ(r.errors.size(), 1);
    const QString text = r.text(texts());
    EXPECT_TRUE(text.startsWith(QStringLiteral("FALLITO")));
    // The account's password must not appear in the report text.
    EXPECT_FALSE(text.contains(QStringLiteral("wrong-password")));
    EXPECT_FALSE(text.startsWith(QStringLiteral("OK")));
}

TEST_F(MailboxRunnerTest, BothRunsGiveTwoReportsSubscriptionsFirst)
{
    MailboxRunner runner(accFile, listFile);
    QSignalSpy started(&runner, &MailboxRunner::runStarted);
    // ControllaTutto runs both kinds in one call: the first runStarted carries the Subscribe kind,
    // the second Bounce.
    runAndWait(runner, &MailboxRunner::ControllaTutto, 2);
    ASSERT_EQ(started.count(), 2);
    EXPECT_EQ(started.at(0).at(0).value<MailboxRunReport::Kind>(), MailboxRunReport::Subscribe);
    EXPECT_EQ(started.at(1).at(0).value<MailboxRunReport::Kind>(), MailboxRunReport::Bounce);
}

TEST_F(MailboxRunnerTest, ASecondStartWhileRunningIsRefused)
{
    MailboxRunner runner(accFile, listFile);
    QSignalSpy idle(&runner, &MailboxRunner::idle);
    ASSERT_TRUE(runner.ControllaSubscribe());
    // A second start while a run is going returns false; the test still waits for idle, so the
    // runner is not destroyed during its run.
    EXPECT_FALSE(runner.ControllaBounce());
    EXPECT_TRUE(idle.wait(60000));
}

TEST_F(MailboxRunnerTest, StopKeepsWhatWasCommittedAndReportsAStop)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    for (int i = 0; i < 60; ++i)
        pop.addMessage(request(QStringLiteral("p%1@example.com").arg(i), QStringLiteral("SUBSCRIBE")));
    addSubRem(pop, pop.password(), 1);
    MailboxRunner runner(accFile, listFile);
    // Small batches, so a stop partway leaves some requests committed and others still on the
    // server.
    runner.setBatchSize(5);
    // Stopped from the runner's own thread as the twelfth message is done: a
    // queued stop could arrive after the last message on a busy machine.
    QObject::connect(
        &runner, &MailboxRunner::messageProgress, &runner,
        [&](int value, int) {
            if (value >= 12)
                runner.stop();
        },
        Qt::DirectConnection);
    const MailboxRunReport r = runAndWait(runner, &MailboxRunner::ControllaSubscribe);
    EXPECT_EQ(r.outcome, MailboxRunReport::Stopped);
    EXPECT_TRUE(r.text(texts()).startsWith(QStringLiteral("FERMATO")));
    // Rows in -3 are the committed requests; between 1 and 59 means the stop came mid-run, and if
    // 10 were committed, 50 must still be on the server.
    const int subscribed =
        Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp = -3")).toInt();
    EXPECT_GT(subscribed, 0);
    EXPECT_LT(subscribed, 60);
    // Every committed request left the mailbox; none was lost.
    EXPECT_EQ(pop.messageCount() + subscribed, 60);
}

TEST(MailboxRunReport, BounceTextAndPlainNumbers)
{
    MailboxRunReport r;
    r.kind = MailboxRunReport::Bounce;
    r.mailboxes = 2;
    r.removals = 5;
    r.messages = 12;
    // A bounce report lists removals as "ritorni" and messages as "altri", with no subscription or
    // cancellation lines.
    EXPECT_EQ(r.text(texts()), QStringLiteral("OK\r\n\r\nCi sono:\r\n2 Account\r\n5 ritorni\r\n12 altri"));
    // number() writes plain decimals: 1.5 keeps its fraction and a million stays "1000000", with
    // no exponent or separators.
    EXPECT_EQ(MailboxRunReport::number(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(MailboxRunReport::number(1000000), QStringLiteral("1000000"));
}

TEST_F(MailboxRunnerTest, ProgressPaneShowsTheRunAndHidesAfter)
{
    MailboxRunner runner(accFile, listFile);
    MailboxProgressPane pane;
    pane.attach(&runner);
    QSignalSpy started(&runner, &MailboxRunner::runStarted);
    QSignalSpy idle(&runner, &MailboxRunner::idle);
    ASSERT_TRUE(runner.ControllaSubscribe());
    ASSERT_TRUE(idle.wait(60000));
    EXPECT_EQ(started.count(), 1);
    // Once the run is over the pane is hidden again, its progress bar is back at 0, and its stop
    // button is the child named cmdMailboxStop.
    EXPECT_FALSE(pane.isVisibleTo(nullptr));
    EXPECT_EQ(pane.prgStatus->value(), 0);
    EXPECT_EQ(pane.findChild<QPushButton*>(QStringLiteral("cmdMailboxStop")), pane.cmdMailboxStop);
}

TEST_F(MailboxRunnerTest, MailPastTheLimitsStaysInTheMailboxAndTheReportSaysHowMany)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    pop.addMessage(request(QStringLiteral("a@example.com"), QStringLiteral("SUBSCRIBE")));
    // A request wrapped in 5,000 nested multipart levels.
    QByteArray nested = request(QStringLiteral("z@example.com"), QStringLiteral("SUBSCRIBE"));
    nested.chop(5); // "\r\nx\r\n": the header block goes on
    // Each step adds a multipart Content-Type line with its own boundary b0, b1, … followed by a
    // delimiter line for that boundary.
    for (int i = 0; i < 5000; ++i)
        nested += "\r\nContent-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\r\n\r\n--b" +
                  QByteArray::number(i);
    nested += "\r\n\r\nx\r\n";
    pop.addMessage(nested);
    addSubRem(pop, pop.password(), 1);
    MailboxRunner runner(accFile, listFile);
    const MailboxRunReport r = runAndWait(runner, &MailboxRunner::ControllaSubscribe);
    // The oversized message does not fail the run: a is subscribed, z is not, and the nested
    // message stays on the server and is counted as refused.
    EXPECT_EQ(r.outcome, MailboxRunReport::Completed);
    EXPECT_EQ(r.subscriptions, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(rows(QStringLiteral("z@example.com"), -3), 0);
    EXPECT_EQ(pop.messageCount(), 1);
    MailboxRunReport::Texts t = texts();
    // With refused at 1, setting nonLetti adds the line "1 non letti" after the other counts.
    t.nonLetti = QStringLiteral("non letti");
    EXPECT_EQ(
        r.text(t),
        QStringLiteral("OK\r\n\r\nCi sono:\r\n1 Account\r\n1 iscrizioni\r\n0 cancellazioni\r\n0 altri\r\n1 non letti"));
}
