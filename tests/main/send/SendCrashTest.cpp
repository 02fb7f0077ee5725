// A mailing killed (SIGKILL) at random moments, over and over, against a real
// SMTP server: no address may get the mail twice, and every mail received
// must have its row in the history (sent, or delivery not confirmed).
#include "main/frame/ListDatabaseSchema.h"
#include "main/send/HistorySchema.h"
#include "main/send/MailingStart.h"
#include "main/send/MessageLoader.h"
#include "main/send/SendEngine.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "platform/SmtpComponent.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include <iostream>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// The gtest name that the parent passes as a filter. DISABLED_ keeps the test out of normal runs,
// and the also-run flag turns it on in the child.
constexpr const char* kChildTest = "SendCrashChild.DISABLED_SendsTheSelectedRecipients";

QString path(const QString& dir, const char* name)
{
    return dir + u'/' + QString::fromLatin1(name);
}

// One run of the child: the sending program, started on the shared folder.
class Child
{
public:
    // The child is this same test binary. Environment variables tell it the shared folder, the
    // sink's port and whether to send in batches, and the filter runs only the child test.
    Child(const QString& dir, quint16 port, bool batch)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_CRASH_DIR"), dir);
        env.insert(QStringLiteral("POSTMIRE_CRASH_PORT"), QString::number(port));
        env.insert(QStringLiteral("POSTMIRE_CRASH_BATCH"), batch ? QStringLiteral("1") : QStringLiteral("0"));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=") + QString::fromLatin1(kChildTest)});
    }
    ~Child()
    {
        kill();
        // A killed child cannot remove its own test folder.
        output += process.readAllStandardOutput();
        // The child prints "FOLDER <path>" first. The path runs from just after the 7 characters
        // of "FOLDER " to the end of the line.
        const qsizetype at = output.indexOf("FOLDER ");
        if (at >= 0) {
            const qsizetype end = output.indexOf('\n', at);
            const QString folder = QString::fromLocal8Bit(output.mid(at + 7, end - at - 7)).trimmed();
            // Only a folder under the temp path with the postmire-test- prefix is removed, so a
            // garbled line cannot remove some other directory.
            if (folder.startsWith(QDir::tempPath() + QStringLiteral("/postmire-test-")))
                QDir(folder).removeRecursively();
        }
    }
    // Collects stdout until word appears, the child exits or the deadline passes, and returns
    // whether word was seen.
    bool waitFor(const QByteArray& word, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!output.contains(word)) {
            if (process.state() == QProcess::NotRunning || deadline.hasExpired())
                return output.contains(word);
            // qMax keeps each wait at 1 ms or more.
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            output += process.readAllStandardOutput();
        }
        return true;
    }
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill(); // SIGKILL: no clean-up of any kind
            // Waits up to 10 s, so the process is gone before the next child opens the same files.
            process.waitForFinished(10000);
        }
    }
    QProcess process;
    QByteArray output;
};

// name labels the case, batch makes the child use turboIndex 1, recipients is the size of the
// list, and kills is the number of killed runs.
struct CrashCase
{
    const char* name;
    bool batch;
    int recipients;
    int kills;
};

class SendCrash : public ::testing::TestWithParam<CrashCase>
{
protected:
    QString dir;

    void SetUp() override
    {
        dir = TestEnvironment::scratchFolder() + QStringLiteral("/crash");
        // History must exist for the detail files the child writes.
        QDir().mkpath(dir + QStringLiteral("/History"));
        {
            QSqlDatabase list = Database::open(path(dir, "list.mdb"), QStringLiteral("crash-list"));
            ListDatabaseSchema::create(list);
            // A single transaction covers all rows, so thousands of inserts are committed at once.
            platform::Transaction tx(list);
            // Every recipient is in group 1 and selected (sel 1); the selection is what the child
            // counts and sends.
            for (int i = 0; i < GetParam().recipients; ++i)
                Database::exec(
                    list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email, nom) VALUES (1, 1, ?, ?)"),
                    {QStringLiteral("r%1@example.org").arg(i), QStringLiteral("Nome %1").arg(i)});
            tx.commit();
            QSqlDatabase stats = Database::open(path(dir, "stats.mdb"), QStringLiteral("crash-stats"));
            HistorySchema::createStats(stats);
        }
        // Both connections close after the inner scope has dropped its handles, so the child can
        // open the files.
        Database::close(QStringLiteral("crash-list"));
        Database::close(QStringLiteral("crash-stats"));
        MessageFileWriter::Content c;
        // Subject and body both hold :::nom:::, so each mail is personalised for its recipient.
        c.subject = QStringLiteral("Offerta per :::nom:::");
        c.body = QStringLiteral("<html><body><p>Gentile :::nom:::</p></body></html>");
        QString error;
        ASSERT_TRUE(MessageFileWriter::write(path(dir, "m.pmzx"), c, &error)) << error.toStdString();
    }
};

// The envelope recipients of a stored mail (aiosmtpd's X-RcptTo line).
QStringList envelopeRecipients(const QByteArray& mail)
{
    // Only the header block, before the first blank line, is searched. Addresses are split on
    // commas and lowercased.
    for (const QByteArray& line : mail.left(mail.indexOf("\n\n")).split('\n')) {
        if (line.startsWith("X-RcptTo:")) {
            QStringList to;
            for (const QByteArray& a : line.mid(9).split(','))
                to << QString::fromLatin1(a.trimmed()).toLower();
            return to;
        }
    }
    return {};
}

// One detail row of the history: its mailing id, its failed flag and its error text. isNull
// records whether that text was null, which marks a confirmed send.
struct DetailRow
{
    qint64 mailing;
    bool failed;
    QString text; // empty: sent
    bool isNull;
};

} // namespace

// The sending program as a child process: closes what an earlier run left
// unfinished, then sends the selected recipients to the sink.
TEST(SendCrashChild, DISABLED_SendsTheSelectedRecipients)
{
    // Without the folder variable this is a normal run, so the test skips.
    const QString dir = qEnvironmentVariable("POSTMIRE_CRASH_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by SendCrash as a child process";
    // Tells the parent which data folder to delete after a kill.
    std::cout << "FOLDER " << QFileInfo(TestEnvironment::dataRoot()).absolutePath().toStdString() << std::endl;
    QSqlDatabase list = Database::openExisting(path(dir, "list.mdb"), QStringLiteral("child-list"));
    QSqlDatabase stats = Database::openExisting(path(dir, "stats.mdb"), QStringLiteral("child-stats"));
    const QString history = dir + QStringLiteral("/History");
    // Before anything else, any mailings that an earlier killed run left open are closed.
    MailingStart::closeUnfinished(stats, history);
    // With no one selected there is nothing left to send, and NOTHING tells the parent that the
    // run ended normally.
    if (MailingStart::countSelected(list) == 0) {
        std::cout << "NOTHING" << std::endl;
        return;
    }
    MessageLoader::Refusal refusal;
    QString error;
    auto loaded = MessageLoader::load(path(dir, "m.pmzx"), false, {}, &refusal, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    SendAccount a;
    a.id = 1;
    a.nome = QStringLiteral("Ufficio");
    a.email = QStringLiteral("ufficio@example.org");
    a.server = QStringLiteral("127.0.0.1");
    // The port of the sink, taken from the parent.
    a.porta = qEnvironmentVariableIntValue("POSTMIRE_CRASH_PORT");
    MailingOptions o;
    // Batch mode picks turbo index 1, otherwise 0.
    o.turboIndex = qEnvironmentVariableIntValue("POSTMIRE_CRASH_BATCH") ? 1 : 0;
    o.pauseText = QStringLiteral("0.0 secondi");
    SmtpComponent smtp;
    auto m =
        MailingStart::start(*loaded, a, o, smtp, list, stats, history, QStringLiteral("http://127.0.0.1:9"), &error);
    ASSERT_TRUE(m) << error.toStdString();
    // The interval is forced to 0 after start, so mails follow each other at once.
    m->intervalMs = 0;
    SendEngine engine(smtp, *m, list, stats);
    QSignalSpy done(&engine, &SendEngine::finished);
    // STARTED is the point from which the third kill mode times its kill.
    std::cout << "STARTED" << std::endl;
    engine.start();
    // Passes if finished came within 60 s or had already been caught.
    ASSERT_TRUE(done.wait(60000) || !done.isEmpty());
    std::cout << "DONE" << std::endl;
}

TEST_P(SendCrash, KilledAnywhereNoAddressGetsTwoCopiesAndEveryMailHasItsHistoryRow)
{
    testsupport::SmtpSinkOptions options;
    // delayableAnswers lets the sink store a mail while holding back its reply.
    options.delayableAnswers = true;
    testsupport::SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // A fresh seed is drawn on every run and shown in failures through SCOPED_TRACE, so a failing
    // pattern of kill times can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);

    int atTheAnswer = 0;
    for (int k = 0; k < GetParam().kills; ++k) {
        const int before = sink.messageCount();
        // Kills rotate through three modes by k % 3, so with 12 kills each mode runs 4 times.
        const int way = k % 3;
        // 0: the mail is stored and its answer held back: killed before the answer.
        sink.setAnswerDelayMs(way == 0 ? 3000 : 0);
        // A new child is started on each pass, and its destructor kills it and removes its folder
        // at the end of the pass.
        Child child(dir, sink.port(), GetParam().batch);
        // Waits until the child has a mail stored (or ends).
        auto firstMail = [&] {
            // Polls every 1 ms, for up to 30 s, for a newly stored mail, and returns true once one
            // has arrived.
            QDeadlineTimer deadline(30000);
            while (sink.messageCount() == before && child.process.state() != QProcess::NotRunning &&
                   !deadline.hasExpired())
                QThread::msleep(1);
            return sink.messageCount() > before;
        };
        if (way == 0) {
            // Counts the kills that hit a child whose mail was stored while its reply was still
            // held back.
            if (firstMail())
                ++atTheAnswer;
        } else if (way == 1) {
            // In full flow: ticks, detail rows, the wait, the answer, the next tick.
            ASSERT_TRUE(firstMail()) << child.output.toStdString();
            // Kills 0 to 39 ms after the first mail.
            QThread::msleep(random.bounded(40));
        } else {
            // Anywhere from the mailing's start on: closing the last one, the first connection, batches.
            ASSERT_TRUE(child.waitFor("STARTED", 30000)) << child.output.toStdString();
            // Kills 0 to 299 ms after STARTED.
            QThread::msleep(random.bounded(300));
        }
        child.kill();
        // Reset so that the next child runs without a held reply.
        sink.setAnswerDelayMs(0);
    }
    // With 12 kills, at least 12 / 3 - 1 = 3 of the 4 kills in mode 0 must have caught a stored
    // mail.
    EXPECT_GE(atTheAnswer, GetParam().kills / 3 - 1);

    // A last run to the end: it closes what the kills left and sends the rest.
    {
        Child last(dir, sink.port(), GetParam().batch);
        // Allows up to 120 s for the rest of the list.
        ASSERT_TRUE(last.process.waitForFinished(120000));
        last.output += last.process.readAllStandardOutput();
        // DONE if mails remained to send; NOTHING if the killed runs had already handled everyone.
        ASSERT_TRUE(last.output.contains("DONE") || last.output.contains("NOTHING")) << last.output.toStdString();
    }

    // What the server received, per address.
    QHash<QString, int> copies;
    // Tallies the copies each envelope address received over all runs.
    for (const QByteArray& mail : sink.messages())
        for (const QString& to : envelopeRecipients(mail))
            ++copies[to];
    // What the history says, per address.
    QSqlDatabase stats = Database::openExisting(path(dir, "stats.mdb"), QStringLiteral("crash-stats"));
    QSqlDatabase list = Database::openExisting(path(dir, "list.mdb"), QStringLiteral("crash-list"));
    QList<qint64> mailings;
    {
        QSqlQuery q = Database::exec(stats, QStringLiteral("SELECT id, data_end FROM tb_invii ORDER BY id"));
        while (q.next()) {
            mailings << q.value(0).toLongLong();
            // Every mailing must end with data_end set, which shows that all killed mailings were
            // closed.
            EXPECT_FALSE(q.value(1).isNull()) << "mailing " << q.value(0).toLongLong() << " left running";
        }
    }
    QMultiHash<QString, DetailRow> rows;
    for (qint64 id : std::as_const(mailings)) {
        const QString file = dir + QStringLiteral("/History/%1.mdb").arg(id);
        if (!QFileInfo::exists(file))
            continue; // killed while the mailing was being made: it holds nobody
        const QString conn = QStringLiteral("crash-detail-%1").arg(id);
        {
            QSqlDatabase d = Database::openExisting(file, conn);
            QSqlQuery q =
                Database::exec(d, QStringLiteral("SELECT CN03_EMAIL, CN03_FALLITA, CN03_ERRORE FROM CN03_DETAIL"));
            // Rows are keyed by the lowercased email, to match the tally of copies.
            while (q.next())
                rows.insert(q.value(0).toString().toLower(),
                            {id, q.value(1).toInt() != 0, q.value(2).toString(), q.value(2).isNull()});
        }
        Database::close(conn);
    }
    // The text the engine writes when a mail's delivery was not confirmed.
    const QString notConfirmed = SendEngine::textNotConfirmed();
    int received = 0, unconfirmedButReceived = 0;
    for (int i = 0; i < GetParam().recipients; ++i) {
        const QString address = QStringLiteral("r%1@example.org").arg(i);
        const int n = copies.value(address);
        received += n;
        // Each address may have received at most one copy across all runs.
        EXPECT_LE(n, 1) << address.toStdString() << " received " << n << " copies";
        bool sentRow = false, notConfirmedRow = false;
        for (const DetailRow& r : rows.values(address)) {
            // The in-flight marker must not survive the final run.
            EXPECT_NE(r.text, SendEngine::TextInFlight) << address.toStdString() << " still in flight";
            // No row may record a failure.
            EXPECT_FALSE(r.failed) << address.toStdString() << ": " << r.text.toStdString();
            // A null error text means sent; the not-confirmed text means the mail may or may not
            // have arrived.
            sentRow = sentRow || (!r.failed && r.isNull);
            notConfirmedRow = notConfirmedRow || (!r.failed && r.text == notConfirmed);
        }
        // The history never claims a send that did not happen, and never
        // forgets one that did.
        if (sentRow) {
            EXPECT_EQ(n, 1) << address.toStdString() << " is recorded as sent but never arrived";
        }
        if (n == 1) {
            EXPECT_TRUE(sentRow || notConfirmedRow) << address.toStdString() << " arrived without a history row";
        }
        // Counts the arrivals that are recorded only as not confirmed.
        if (n == 1 && !sentRow)
            ++unconfirmedButReceived;
        // Nobody is left out silently: sent, or told as not confirmed.
        EXPECT_TRUE(sentRow || notConfirmedRow) << address.toStdString() << " has no outcome";
    }
    // The server received mail for no address outside the list.
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        EXPECT_TRUE(it.key().startsWith(u'r') && it.key().endsWith(QStringLiteral("@example.org")))
            << it.key().toStdString();
    EXPECT_GT(received, 0);
    EXPECT_GE(unconfirmedButReceived, 1); // some kills did fall between the message and its answer
    // After the last run no recipient is still selected.
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE sel = 1")).toInt(), 0);
    // The handles are dropped before close, otherwise the named connections would still be in use.
    stats = QSqlDatabase();
    list = QSqlDatabase();
    Database::close(QStringLiteral("crash-stats"));
    Database::close(QStringLiteral("crash-list"));
}

// The personalised case sends to 1000 recipients, and the batch case sends to 5000 in blind-copy
// batches; each case has 12 kills.
INSTANTIATE_TEST_SUITE_P(Modes, SendCrash,
                         ::testing::Values(CrashCase{"personalised", false, 1000, 12},
                                           CrashCase{"blindCopyBatches", true, 5000, 12}),
                         testsupport::CaseName());
