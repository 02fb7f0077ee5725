/*
 * Tests the path of a mailing from MailingStart::start, through SendEngine, to the records it
 * leaves behind. SendFixture sets up a fresh list database and stats database in a scratch folder,
 * then inserts recipients and writes a message file. begin() loads the message and starts the
 * mailing, and run() drives the engine until its finished signal. Most tests swap the real sender
 * for FakeSmtpSender, whose shared state scripts a reply for each address, can hang, and records
 * what was sent. A few tests talk to a local SMTP sink or a scripted fake server instead. Each
 * test then checks the detail rows, the tb_invii history, selection and the block list.
 */
#include "main/send/SendEngine.h"
#include "main/send/HistorySchema.h"
#include "main/send/MailingStart.h"
#include "main/send/MessageLoader.h"

#include "FakeSmtpSender.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/language/bVAR.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "platform/SmtpCodes.h"
#include "platform/SmtpComponent.h"
#include "tests/fixtures/SmtpFakeServer.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/CaseName.h"
#include "tests/support/ChildRun.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <vmime/vmime.hpp>

#include <gtest/gtest.h>

#include <iostream>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// Fixture shared by most tests: a pair of named SQLite connections plus helpers that fill the list
// and read back what the engine wrote.
class SendFixture : public ::testing::Test
{
protected:
    QString dir;
    QSqlDatabase list, stats;
    // State shared by every FakeSmtpSender made in a test, so a test can script answers before the
    // engine starts and inspect sent messages afterwards.
    std::shared_ptr<FakeSmtpSender::Shared> fake = std::make_shared<FakeSmtpSender::Shared>();

    void SetUp() override
    {
        // Both database files go in the scratch folder, so each test starts from empty schemas
        // made by ListDatabaseSchema and HistorySchema.
        dir = TestEnvironment::scratchFolder();
        list = Database::open(dir + QStringLiteral("/list.mdb"), QStringLiteral("test-list"));
        ListDatabaseSchema::create(list);
        stats = Database::open(dir + QStringLiteral("/stats.mdb"), QStringLiteral("test-stats"));
        HistorySchema::createStats(stats);
    }
    void TearDown() override
    {
        // The handles are released before the named connections are closed, so no copy of a
        // connection is still held when it is closed by name.
        list = QSqlDatabase();
        stats = QSqlDatabase();
        Database::close(QStringLiteral("test-list"));
        Database::close(QStringLiteral("test-stats"));
    }

    // Inserts one row into tb_destinatari and returns its rowid, which tests compare with
    // CN03_IDDEST. Group -1 and group -2 rows are the recycle bin and the block list.
    qint64 addRecipient(const QString& email, qint64 group = 1, bool sel = true, const QString& nom = {})
    {
        Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email, nom) VALUES (?, ?, ?, ?)"),
                       {group, sel ? 1 : 0, email, nom});
        return Database::scalar(list, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    QString writeMessage(const QString& body, const QStringList& attachments = {}, const QString& subject = {})
    {
        MessageFileWriter::Content c;
        // The default subject carries the :::nom::: placeholder, so a personalised send shows up
        // as the recipient's nom in the subject, e.g. "Ciao Anna".
        c.subject = subject.isEmpty() ? QStringLiteral("Ciao :::nom:::") : subject;
        c.body = body;
        c.attachments = attachments;
        // Every call writes to the same m.pmzx path and overwrites any earlier message.
        const QString path = dir + QStringLiteral("/m.pmzx");
        QString error;
        EXPECT_TRUE(MessageFileWriter::write(path, c, &error)) << error.toStdString();
        return path;
    }

    // The port parameter lets tests point the account at a local sink or fake server instead of
    // port 25.
    SendAccount account(quint16 port = 25)
    {
        SendAccount a;
        a.id = 1;
        a.nome = QStringLiteral("Ufficio");
        a.email = QStringLiteral("ufficio@example.org");
        a.server = QStringLiteral("127.0.0.1");
        a.porta = port;
        return a;
    }

    std::optional<Mailing> begin(SmtpComponent& smtp, const QString& path, MailingOptions o, QString* error,
                                 quint16 port = 25)
    {
        MessageLoader::Refusal refusal;
        // Returns nullopt when the message cannot be loaded, leaving the loader's text in error.
        auto loaded = MessageLoader::load(path, false, {}, &refusal, error);
        if (!loaded)
            return std::nullopt;
        // An empty pause becomes "0.0 secondi", which pauseMs maps to 100 ms, so multi-recipient
        // tests stay quick.
        if (o.pauseText.isEmpty())
            o.pauseText = QStringLiteral("0.0 secondi");
        return MailingStart::start(*loaded, account(port), o, smtp, list, stats,
                                   TestEnvironment::scratchFolder() + QStringLiteral("/History"),
                                   QStringLiteral("http://127.0.0.1:9"), error);
    }

    // Returns true once SendEngine::finished has been seen.
    bool run(SendEngine& engine, int timeoutMs = 20000)
    {
        QSignalSpy done(&engine, &SendEngine::finished);
        engine.start();
        // QSignalSpy::wait only reports a signal that arrives while it waits. The isEmpty check
        // also accepts a finished that start() already emitted.
        return done.wait(timeoutMs) || !done.isEmpty();
    }

    // Reads the detail database of one mailing as rows of email, failed flag, error text and
    // recipient id, ordered by CN03_ID.
    QList<QVariantList> details(const Mailing& m)
    {
        QSqlDatabase d = Database::openExisting(m.detailPath, QStringLiteral("test-detail"));
        QList<QVariantList> rows;
        QSqlQuery q = Database::exec(d, QStringLiteral("SELECT CN03_EMAIL, CN03_FALLITA, CN03_ERRORE, CN03_IDDEST "
                                                       "FROM CN03_DETAIL ORDER BY CN03_ID"));
        while (q.next())
            rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        // The query and handle are dropped before the connection is closed by name, like in
        // TearDown.
        q = QSqlQuery();
        d = QSqlDatabase();
        Database::close(QStringLiteral("test-detail"));
        return rows;
    }

    // Counts every selected row, whatever its group, including block-list and recycle-bin rows.
    int selected()
    {
        return Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE sel = 1")).toInt();
    }
};

} // namespace

TEST(MailingStartRules, PauseTexts)
{
    // A zero pause is not taken literally; the shortest wait is 100 ms.
    EXPECT_EQ(MailingStart::pauseMs(QStringLiteral("0.0 secondi")), 100);
    EXPECT_EQ(MailingStart::pauseMs(QStringLiteral("0.5 secondi")), 500);
    EXPECT_EQ(MailingStart::pauseMs(QStringLiteral("5.0 secondi")), 5000);
    EXPECT_EQ(MailingStart::pauseMs(QStringLiteral("10 secondi")), 10000);
    EXPECT_EQ(MailingStart::pauseMs(QStringLiteral("60 secondi")), 60000);
    // Recipients per send for each turbo index: 1 alone, then batches of 20 or 50.
    EXPECT_EQ(MailingStart::perSend(0), 1);
    EXPECT_EQ(MailingStart::perSend(1), 20);
    EXPECT_EQ(MailingStart::perSend(2), 50);
}

// Eight rows are added but only five count toward total: the block-list copy, the recycle-bin row
// and the unselected row are left out. Of the five, only anna is delivered. The other four fail
// for four different reasons, each with its own stored text.
TEST_F(SendFixture, PersonalisedMailingRecordsEveryOutcome)
{
    const qint64 ok1 = addRecipient(QStringLiteral("anna@example.org"), 1, true, QStringLiteral("Anna"));
    addRecipient(QStringLiteral("not-an-address"));
    addRecipient(QStringLiteral("blocked@example.org"));
    addRecipient(QStringLiteral("blocked@example.org"), -2, false); // the block list
    addRecipient(QStringLiteral("gone@example.org"));
    addRecipient(QStringLiteral("relay@example.org"));
    addRecipient(QStringLiteral("bin@example.org"), -1); // recycle bin: never sent
    addRecipient(QStringLiteral("unselected@example.org"), 1, false);
    // The scripted reply gives the code, the server text and the address the server named.
    fake->answers.insert(QStringLiteral("gone@example.org"),
                         {SmtpCodes::RecipientUnknown,
                          QStringLiteral("Recipient non-existant <gone@example.org>: 550 5.1.1 x"),
                          QStringLiteral("gone@example.org")});
    fake->answers.insert(QStringLiteral("relay@example.org"),
                         {SmtpCodes::RecipientRefused,
                          QStringLiteral("Recipient refused <relay@example.org>: 550 5.7.1\r\nno"),
                          QStringLiteral("relay@example.org")});

    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<html><body><p>Ciao :::nom:::</p></body></html>")), {}, &error);
    ASSERT_TRUE(m) << error.toStdString();
    // total counts anna, not-an-address, blocked, gone and relay.
    EXPECT_EQ(m->total, 5);
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));
    EXPECT_EQ(engine.sent(), 1);
    EXPECT_EQ(engine.failed(), 4);

    // Only the delivered message reaches the sender; invalid and blocked addresses are refused
    // before any send.
    ASSERT_EQ(fake->sent.size(), 1);
    EXPECT_EQ(fake->sent.at(0).subject, QStringLiteral("Ciao Anna"));
    EXPECT_TRUE(fake->sent.at(0).htmlBody.contains(QStringLiteral("Ciao Anna")));

    const auto rows = details(*m);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[0][3].toLongLong(), ok1);
    // Detail rows follow the insertion order of the five recipients.
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("000 - Invalid Email"));
    EXPECT_EQ(rows[2][2].toString(), QStringLiteral("001 - Email in Block List"));
    EXPECT_TRUE(rows[3][2].toString().startsWith(QStringLiteral("4 - Recipient non-existant")));
    // The CRLF inside the server text is stored as a single space.
    EXPECT_EQ(rows[4][2].toString(), QStringLiteral("5 - Recipient refused <relay@example.org>: 550 5.7.1 no"));

    // Sent recipients deselected, failed ones still selected.
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT sel FROM tb_destinatari WHERE id = ?"), {ok1}).toInt(), 0);
    // The four failed rows (not-an-address, blocked, gone, relay) stay selected. The bin row also
    // has sel = 1 but is excluded by id_grp >= 0.
    EXPECT_EQ(
        Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE sel = 1 AND id_grp >= 0"))
            .toInt(),
        4);
    // Only the unknown mailbox joined the block list.
    EXPECT_EQ(Database::scalar(list,
                               QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp = -2 AND email = ?"),
                               {QStringLiteral("gone@example.org")})
                  .toInt(),
              1);
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp = -2")).toInt(),
              2);

    QSqlQuery h =
        Database::exec(stats, QStringLiteral("SELECT email_daspedire, email_inviate, email_fallite, email_rimaste,"
                                             " data_end IS NOT NULL, turbo_engine_num FROM tb_invii"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 5);
    EXPECT_EQ(h.value(1).toInt(), 1);
    EXPECT_EQ(h.value(2).toInt(), 4);
    // email_rimaste is 0 because every one of the five got either a delivery or a failure.
    EXPECT_EQ(h.value(3).toInt(), 0);
    EXPECT_EQ(h.value(4).toInt(), 1);
    // turbo_engine_num stays NULL for a mailing without batches.
    EXPECT_TRUE(h.value(5).isNull());
}

// With turboIndex 1 the 45 recipients go out in batches of 20, 20 and 5. r25 is the sixth address
// of the second batch, so that whole batch of 20 fails. That gives 25 sent and 20 failed.
TEST_F(SendFixture, BatchModeSendsBlindCopiesAndAnErrorFailsTheWholeBatch)
{
    for (int i = 0; i < 45; ++i)
        addRecipient(QStringLiteral("r%1@example.org").arg(i));
    // A reply with no address, so the whole message is refused rather than one recipient.
    fake->answers.insert(QStringLiteral("r25@example.org"), {SmtpCodes::MessageRefused, QStringLiteral("552 too big")});
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    MailingOptions o;
    // readCounter adds the tracking marker checked below to the HTML.
    o.turboIndex = 1;
    o.readCounter = true;
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<html><body>:::nom:::</body></html>")), o, &error);
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));
    EXPECT_EQ(engine.sent(), 25);
    EXPECT_EQ(engine.failed(), 20);
    // Only the two accepted batches are recorded by the fake; the refused one is not.
    ASSERT_EQ(fake->sent.size(), 2);
    EXPECT_EQ(fake->sent.at(0).recipients.size(), 20);
    EXPECT_EQ(fake->sent.at(0).recipients.at(0).kind, SmtpRecipient::Bcc);
    // Batch mail is not personalised: the placeholder stays literally in the body, and the
    // tracking key shows -1 instead of a recipient id.
    EXPECT_TRUE(fake->sent.at(0).htmlBody.contains(QStringLiteral(":::nom:::")));
    EXPECT_TRUE(fake->sent.at(0).htmlBody.contains(QStringLiteral("KEY_INVIO_IDDESTH=-1")));
    // The 20 recipients of the failed batch are selected again; the other 25 are deselected.
    EXPECT_EQ(selected(), 20);
}

// The fake never answers, so the first message stays in flight when stop() is called.
TEST_F(SendFixture, StopDuringTheWaitLeavesTheMessageNotConfirmedAndItsRecipientDeselected)
{
    for (int i = 0; i < 5; ++i)
        addRecipient(QStringLiteral("r%1@example.org").arg(i));
    fake->hang = true;
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), {}, &error);
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    QSignalSpy done(&engine, &SendEngine::finished);
    engine.start();
    // QTRY_VERIFY keeps the event loop running until the engine is waiting on its first answer.
    QTRY_VERIFY_WITH_TIMEOUT(engine.state() == SendEngine::State::Sending, 5000);
    // While the answer is awaited the recipient is already deselected.
    EXPECT_EQ(selected(), 4);
    engine.stop();
    ASSERT_TRUE(done.size() == 1 || done.wait(5000));
    // The first argument of finished is true for this stopped run.
    EXPECT_TRUE(done.at(0).at(0).toBool());
    // The message may have gone out: not sent again by itself, and said so in the history.
    EXPECT_EQ(selected(), 4);
    // The in-flight message counts neither as sent nor as failed; it has its own counter.
    EXPECT_EQ(engine.notConfirmed(), 1);
    const auto rows = details(*m);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[0][2].toString(), SendEngine::textNotConfirmed());
    // email_rimaste is 5, so the unconfirmed message is counted as remaining, while data_end still
    // shows the mailing as closed.
    QSqlQuery h = Database::exec(
        stats,
        QStringLiteral("SELECT email_inviate, email_fallite, email_rimaste, data_end IS NOT NULL FROM tb_invii"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 0);
    EXPECT_EQ(h.value(1).toInt(), 0);
    EXPECT_EQ(h.value(2).toInt(), 5);
    EXPECT_EQ(h.value(3).toInt(), 1);
}

// Each answer is awaited for only 200 ms here. Both messages time out and are recorded as not
// confirmed, and both recipients stay deselected.
TEST_F(SendFixture, ServerThatNeverAnswersLeavesEachMessageNotConfirmedAfterTheTimeOut)
{
    addRecipient(QStringLiteral("a@example.org"));
    addRecipient(QStringLiteral("b@example.org"));
    fake->hang = true;
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), {}, &error);
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    engine.setOutcomeTimeoutMs(200);
    ASSERT_TRUE(run(engine));
    EXPECT_EQ(engine.failed(), 0);
    EXPECT_EQ(engine.sent(), 0);
    EXPECT_EQ(engine.notConfirmed(), 2);
    const auto rows = details(*m);
    ASSERT_EQ(rows.size(), 2);
    for (const auto& r : rows) {
        EXPECT_EQ(r[1].toInt(), 0);
        EXPECT_EQ(r[2].toString(), SendEngine::textNotConfirmed());
    }
    EXPECT_EQ(selected(), 0);
}

// Three outcomes from one mailing. A NotConfirmed answer is recorded like a time-out, with the
// recipient deselected. MessageRefused fails the recipient and selects it again.
TEST_F(SendFixture, AnAnswerThatNeverCameAfterTheMessageIsNotConfirmedButARefusalSelectsAgain)
{
    for (const char* a : {"lost@example.org", "refused@example.org", "ok@example.org"})
        addRecipient(QString::fromLatin1(a));
    fake->answers.insert(QStringLiteral("lost@example.org"),
                         {SmtpCodes::NotConfirmed, QStringLiteral("Time-out waiting for the server")});
    fake->answers.insert(QStringLiteral("refused@example.org"),
                         {SmtpCodes::MessageRefused, QStringLiteral("554 5.7.1 spam")});
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), {}, &error);
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));
    // The one not-confirmed message is counted apart from sent and failed.
    EXPECT_EQ(engine.sent(), 1);
    EXPECT_EQ(engine.failed(), 1);
    EXPECT_EQ(engine.notConfirmed(), 1);
    const auto rows = details(*m);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[0][2].toString(), SendEngine::textNotConfirmed());
    EXPECT_EQ(rows[1][1].toInt(), 1);
    // The stored error is "8 - " followed by the server text.
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("8 - 554 5.7.1 spam"));
    EXPECT_EQ(rows[2][1].toInt(), 0);
    EXPECT_TRUE(rows[2][2].isNull());
    // Only the refused one is selected again, for a later mailing.
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT group_concat(email) FROM tb_destinatari WHERE sel = 1"))
                  .toString(),
              QStringLiteral("refused@example.org"));
    QSqlQuery h =
        Database::exec(stats, QStringLiteral("SELECT email_inviate, email_fallite, email_rimaste FROM tb_invii"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 1);
    EXPECT_EQ(h.value(1).toInt(), 1);
    // email_rimaste is 1: the unconfirmed message is still counted as remaining.
    EXPECT_EQ(h.value(2).toInt(), 1);
}

// Simulates a crash: the engine and sender are destroyed mid-send without stop(). closeUnfinished
// must then close the mailing, and a second mailing must not resend the message that was in
// flight.
TEST_F(SendFixture, AKilledMailingIsClosedWithItsMessageInFlightNotConfirmedAndNeverRepeated)
{
    for (int i = 0; i < 6; ++i)
        addRecipient(QStringLiteral("r%1@example.org").arg(i));
    QString error;
    std::optional<Mailing> first;
    {
        // The inner scope ends while a message is in flight, so the engine never writes an outcome
        // or the end of the mailing.
        SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
        first = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), {}, &error);
        ASSERT_TRUE(first) << error.toStdString();
        SendEngine engine(smtp, *first, list, stats);
        QSignalSpy progress(&engine, &SendEngine::progress);
        engine.start();
        // Waits until at least three sends have reported progress before the fake starts hanging.
        QTRY_VERIFY_WITH_TIMEOUT(progress.size() >= 3, 5000);
        {
            // The engine is running, so hang is set under the fake's mutex.
            QMutexLocker lock(&fake->mutex);
            fake->hang = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(engine.state() == SendEngine::State::Sending, 5000);
        // The process dies here: no outcome, no end of the mailing.
    }
    // The message in flight is recorded as such and its recipient deselected.
    auto rows = details(*first);
    // Three answered rows plus the one in flight, which is marked with TextInFlight until the
    // mailing is closed.
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rows[i][2].isNull());
    EXPECT_EQ(rows[3][2].toString(), SendEngine::TextInFlight);
    // Six recipients minus four deselected (three sent and the one in flight) leaves r4 and r5
    // selected.
    EXPECT_EQ(selected(), 2);

    // Closing the killed mailing: the one in flight was never confirmed.
    EXPECT_EQ(MailingStart::closeUnfinished(stats, TestEnvironment::scratchFolder() + QStringLiteral("/History")), 1);
    // closeUnfinished returned 1 for this single unfinished mailing; it has rewritten the
    // in-flight row as not confirmed.
    rows = details(*first);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3][0].toString(), QStringLiteral("r3@example.org"));
    EXPECT_EQ(rows[3][1].toInt(), 0);
    EXPECT_EQ(rows[3][2].toString(), SendEngine::textNotConfirmed());
    QSqlQuery closed = Database::exec(stats,
                                      QStringLiteral("SELECT email_inviate, email_fallite, email_rimaste, data_end, "
                                                     "ora_end FROM tb_invii WHERE id = ?"),
                                      {first->id});
    ASSERT_TRUE(closed.next());
    // Three sent and no failures; email_rimaste 3 covers r3 (never confirmed) plus r4 and r5
    // (never tried).
    EXPECT_EQ(closed.value(0).toInt(), 3);
    EXPECT_EQ(closed.value(1).toInt(), 0);
    EXPECT_EQ(closed.value(2).toInt(), 3);
    EXPECT_EQ(closed.value(3).toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_FALSE(closed.value(4).toString().isEmpty());
    closed = QSqlQuery();
    // A second pass finds nothing left to close.
    EXPECT_EQ(MailingStart::closeUnfinished(stats, TestEnvironment::scratchFolder() + QStringLiteral("/History")), 0);

    // No engine is running now, so hang is cleared directly.
    fake->hang = false;
    const int before = fake->sent.size();
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    auto second = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), {}, &error);
    ASSERT_TRUE(second) << error.toStdString();
    // Only r4 and r5 are still selected; r3 is not sent again.
    EXPECT_EQ(second->total, 2);
    SendEngine engine(smtp, *second, list, stats);
    ASSERT_TRUE(run(engine));
    QStringList again;
    for (int i = before; i < fake->sent.size(); ++i)
        again << fake->sent.at(i).recipients.at(0).address;
    EXPECT_EQ(again, (QStringList{QStringLiteral("r4@example.org"), QStringLiteral("r5@example.org")}));
    EXPECT_EQ(selected(), 0);
}

// One way for MailingStart::start to fail, named for the generated test.
struct SetupCase
{
    const char* name;
    int what;
};

class SetupFailure : public SendFixture, public ::testing::WithParamInterface<SetupCase>
{
};

// Each case breaks one precondition of start. start must then return nothing, set an error, and
// leave tb_invii and tb_invii_allegati empty. The attachment ensures a partial start would leave a
// tb_invii_allegati row.
TEST_P(SetupFailure, NothingStartsAndNothingIsWritten)
{
    addRecipient(QStringLiteral("a@example.org"));
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    const QString att = dir + QStringLiteral("/a.pdf");
    QFile f(att);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
    f.close();
    const QString path = writeMessage(QStringLiteral("<p>x</p>"), {att});
    MessageLoader::Refusal refusal;
    QString error;
    auto loaded = MessageLoader::load(path, false, {}, &refusal, &error);
    ASSERT_TRUE(loaded);
    SendAccount a = account();
    MailingOptions o;
    QString tracking = QStringLiteral("http://127.0.0.1:9");
    // what picks the broken precondition: 1 empties the server, 2 sets an unknown tipoSsl, 3 asks
    // for the read counter with no tracking URL, 4 deselects every recipient, and 5 puts a folder
    // in the way.
    switch (GetParam().what) {
    case 1:
        a.server.clear();
        break;
    case 2:
        a.tipoSsl = 7;
        break;
    case 3:
        o.readCounter = true;
        tracking.clear();
        break;
    case 4:
        Database::exec(list, QStringLiteral("UPDATE tb_destinatari SET sel = 0"));
        break;
    case 5:
        // A folder created at History/1.mdb takes that path.
        QDir().mkpath(dir + QStringLiteral("/History/1.mdb/x"));
        break; // detail file cannot be made
    }
    auto m = MailingStart::start(*loaded, a, o, smtp, list, stats, dir + QStringLiteral("/History"), tracking, &error);
    EXPECT_FALSE(m);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT count(*) FROM tb_invii")).toInt(), 0);
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT count(*) FROM tb_invii_allegati")).toInt(), 0);
}

// CaseName gives each instance the name field of its SetupCase.
INSTANTIATE_TEST_SUITE_P(Cases, SetupFailure,
                         ::testing::Values(SetupCase{"noServer", 1}, SetupCase{"unknownSecurity", 2},
                                           SetupCase{"trackingNotConfigured", 3}, SetupCase{"noRecipient", 4},
                                           SetupCase{"detailDatabase", 5}),
                         testsupport::CaseName());

// Run by MailModuleMissing.MailingDoesNotStart from a copy of this binary in
// a folder without the mail module.
TEST_F(SendFixture, DISABLED_WithoutTheMailModuleNothingStarts)
{
    // Runs only when the parent test sets POSTMIRE_MODULE_CHILD to 1; in a normal run it is
    // skipped.
    if (qEnvironmentVariable("POSTMIRE_MODULE_CHILD") != QStringLiteral("1"))
        GTEST_SKIP() << "run by MailModuleMissing.MailingDoesNotStart as a child process";
    addRecipient(QStringLiteral("a@example.org"));
    // A default SmtpComponent is built without FakeSmtpSender, so start depends on loading the
    // mail module.
    SmtpComponent smtp;
    QString error;
    const auto m = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), MailingOptions{}, &error);
    EXPECT_FALSE(m);
    // The START_ERROR line is how the parent process reads the error text.
    std::cout << "START_ERROR " << error.toStdString() << std::endl;
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT count(*) FROM tb_invii")).toInt(), 0);
    // A refused start leaves the recipient selected.
    EXPECT_EQ(selected(), 1);
}

// Runs the disabled test above in a copy of this binary without the mail module, with the
// environment variable set.
TEST(MailModuleMissing, MailingDoesNotStart)
{
    const testsupport::ChildResult r =
        testsupport::runCopyAlone(QStringLiteral("SendFixture.DISABLED_WithoutTheMailModuleNothingStarts"),
                                  QStringLiteral("POSTMIRE_MODULE_CHILD"));
    ASSERT_TRUE(r.finished) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // Checks the error text the child printed.
    EXPECT_TRUE(r.output.contains("START_ERROR The mail module could not be loaded")) << r.output.toStdString();
    // "1 test" passed shows the child really ran the test; a skip would not count as passed.
    EXPECT_TRUE(r.output.contains("[  PASSED  ] 1 test")) << r.output.toStdString();
}

// End to end with the real sender and a local SMTP sink. It checks a personalised UTF-8 subject,
// one attachment, and an HTML image embedded by content id. A stats row is written for the
// attachment.
TEST_F(SendFixture, RealServerReceivesPersonalisedMessagesWithImagesAndAttachments)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    addRecipient(QStringLiteral("anna@example.org"), 1, true, QStringLiteral("Anna"));
    addRecipient(QStringLiteral("luca@example.org"), 2, true, QStringLiteral("Luca"));
    QFile img(dir + QStringLiteral("/logo.png"));
    ASSERT_TRUE(img.open(QIODevice::WriteOnly));
    // Only the file's presence matters for embedding, not a valid PNG.
    img.write("\x89PNG image bytes");
    img.close();
    QFile att(dir + QStringLiteral("/listino.pdf"));
    ASSERT_TRUE(att.open(QIODevice::WriteOnly));
    att.write(QByteArray(5000, 'z'));
    att.close();
    const QString path =
        writeMessage(QStringLiteral("<html><body><img src=\"logo.png\"><p>Caro :::nom:::</p></body></html>"),
                     {dir + QStringLiteral("/listino.pdf")}, QStringLiteral("Offerta per :::nom::: àè"));
    // Default component, so the real sender talks to the sink's port.
    SmtpComponent smtp;
    QString error;
    auto m = begin(smtp, path, {}, &error, sink.port());
    ASSERT_TRUE(m) << error.toStdString();
    // start records the one attachment in tb_invii_allegati before any send.
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT count(*) FROM tb_invii_allegati")).toInt(), 1);
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine, 30000));
    EXPECT_EQ(engine.sent(), 2);
    ASSERT_TRUE(sink.waitForMessages(2, 10000));
    // The first message the sink received is expected to be Anna's.
    const QByteArray raw = sink.messages().at(0);
    auto msg = vmime::make_shared<vmime::message>();
    msg->parse(raw.toStdString());
    // vmime decodes the encoded subject to UTF-8 so the accented letters can be compared.
    const auto subject = msg->getHeader()->Subject()->getValue<vmime::text>();
    EXPECT_EQ(QString::fromStdString(subject->getConvertedText(vmime::charsets::UTF_8)),
              QStringLiteral("Offerta per Anna àè"));
    vmime::messageParser mp(msg);
    EXPECT_EQ(mp.getAttachmentCount(), size_t(1));
    bool resolved = false;
    for (size_t i = 0; i < mp.getTextPartCount(); ++i) {
        auto part = vmime::dynamicCast<const vmime::htmlTextPart>(mp.getTextPartAt(i));
        if (!part)
            continue;
        std::string html;
        vmime::utility::outputStreamStringAdapter os(html);
        part->getText()->extract(os);
        const QString h = QString::fromStdString(html);
        EXPECT_TRUE(h.contains(QStringLiteral("Caro Anna")));
        // The embedded image is referenced as cid:<id> inside a quoted src.
        const qsizetype at = h.indexOf(QStringLiteral("cid:"));
        ASSERT_GE(at, 0);
        // The id runs from just after "cid:" to the next quote: for src="cid:abc", at points at
        // the c of cid, and the length (quote - at - 4) gives abc.
        const QString id = h.mid(at + 4, h.indexOf(u'"', at) - at - 4);
        // The reference resolves only if the HTML part carries an embedded object with that id.
        resolved = part->hasObject(id.toStdString());
    }
    EXPECT_TRUE(resolved);
    // Both delivered recipients are deselected.
    EXPECT_EQ(selected(), 0);
}

// The first attachment is deleted from the unpacked work folder after loading. start must report
// it through the notice callback and carry on with the other attachment only, both in the history
// and in the mail.
TEST_F(SendFixture, AMissingAttachmentIsToldAndTheMailingGoesOnWithoutIt)
{
    addRecipient(QStringLiteral("a@example.org"));
    QStringList files;
    for (const char* name : {"listino.pdf", "catalogo.pdf"}) {
        QFile f(dir + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf bytes");
        files << f.fileName();
    }
    MessageLoader::Refusal refusal;
    QString error;
    auto loaded = MessageLoader::load(writeMessage(QStringLiteral("<p>x</p>"), files), false, {}, &refusal, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // The file removed is the unpacked copy the mailing would read, not the original written in
    // dir.
    ASSERT_TRUE(QFile::remove(loaded->unpacked.attachmentFile(0))); // gone from the work folder
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    QStringList notices;
    MailingOptions o;
    o.pauseText = QStringLiteral("0.0 secondi");
    // The last argument collects notices; the argument before it is left empty.
    auto m = MailingStart::start(*loaded, account(), o, smtp, list, stats, dir + QStringLiteral("/History"),
                                 QStringLiteral("http://127.0.0.1:9"), &error, {},
                                 [&notices](const QString& text) { notices << text; });
    ASSERT_TRUE(m) << error.toStdString();
    // The notice is built from the two bVAR texts around the missing file name.
    EXPECT_EQ(notices,
              QStringList{bVAR::msgAllegatocancellato1 + QStringLiteral("listino.pdf") + bVAR::msgAllegatocancellato2});
    EXPECT_EQ(Database::scalar(stats, QStringLiteral("SELECT group_concat(nome) FROM tb_invii_allegati")).toString(),
              QStringLiteral("catalogo.pdf"));
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));
    EXPECT_EQ(engine.sent(), 1);
    ASSERT_EQ(fake->sent.size(), 1);
    ASSERT_EQ(fake->sent.at(0).attachments.size(), 1);
    EXPECT_EQ(fake->sent.at(0).attachments.at(0).name, QStringLiteral("catalogo.pdf"));
}

// logo.png is used twice, and gone.png and folder.png cannot be embedded. Only readable images
// become inline files; the rest keep a src pointing at the file.
TEST_F(SendFixture, AnImageThatCannotBeReadKeepsItsReference)
{
    addRecipient(QStringLiteral("a@example.org"));
    for (const char* name : {"logo.png", "gone.png", "folder.png"}) {
        QFile f(dir + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG bytes");
    }
    MessageLoader::Refusal refusal;
    QString error;
    auto loaded = MessageLoader::load(
        writeMessage(QStringLiteral("<html><body><img src=\"logo.png\"><img src=\"gone.png\">"
                                    "<p style=\"x\"><img src=\"folder.png\"><img src=\"logo.png\"></p></body></html>")),
        false, {}, &refusal, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // One image is gone from the work folder, another cannot be read there.
    const QString work = loaded->workFolder;
    // workFolder is joined without a separator, so it ends with one.
    ASSERT_TRUE(QFile::remove(work + QStringLiteral("gone.png")));
    ASSERT_TRUE(QFile::remove(work + QStringLiteral("folder.png")));
    // A folder named folder.png takes the place of the file, so the path exists but cannot be read
    // as an image.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("folder.png")));
    SmtpComponent smtp(std::make_unique<FakeSmtpSender>(fake));
    MailingOptions o;
    o.pauseText = QStringLiteral("0.0 secondi");
    auto m = MailingStart::start(*loaded, account(), o, smtp, list, stats, dir + QStringLiteral("/History"),
                                 QStringLiteral("http://127.0.0.1:9"), &error);
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));
    ASSERT_EQ(fake->sent.size(), 1);
    const SmtpMail& mail = fake->sent.at(0);
    // logo.png becomes a single inline file even though it appears twice.
    ASSERT_EQ(mail.inlineFiles.size(), 1);
    const QString html = mail.htmlBody;
    // Both logo.png references are rewritten to the same content id.
    EXPECT_EQ(html.count(QStringLiteral("cid:") + mail.inlineFiles.at(0).contentId), 2) << html.toStdString();
    // Images that could not be embedded keep their full work-folder path as src.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"") + work + QStringLiteral("gone.png\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"") + work + QStringLiteral("folder.png\""))) << html.toStdString();
}

// blockListAddress chooses which batch address, if any, goes to the block list.
TEST(SendEngineRules, OnlyTheRefusedRecipientOfTheMessageIsBlocked)
{
    // The batch spelling differs in case from the server's address, so the match ignores case and
    // returns the batch's own spelling.
    const QStringList batch{QStringLiteral("anna@example.org"), QStringLiteral("Gone@Example.org")};
    const QString unknown = QStringLiteral("Recipient non-existant <gone@example.org>: 550 5.1.1 no such user");
    // The server named the address in angle brackets; it still matches the batch entry.
    EXPECT_EQ(
        SendEngine::blockListAddress(SmtpCodes::RecipientUnknown, unknown, QStringLiteral("<gone@example.org>"), batch),
        QStringLiteral("Gone@Example.org"));
    // Another address named by the server, a refusal of another kind, no address.
    EXPECT_EQ(
        SendEngine::blockListAddress(SmtpCodes::RecipientUnknown, unknown, QStringLiteral("boss@example.com"), batch),
        QString());
    // A RecipientRefused reply yields no address, even when the address is in the batch.
    EXPECT_EQ(SendEngine::blockListAddress(SmtpCodes::RecipientRefused,
                                           QStringLiteral("Recipient refused <gone@example.org>: 550 5.7.1 relay"),
                                           QStringLiteral("gone@example.org"), batch),
              QString());
    // With no address named by the server, nothing is blocked.
    EXPECT_EQ(SendEngine::blockListAddress(SmtpCodes::RecipientUnknown, unknown, QString(), batch), QString());
}

namespace {

// One refusal reply for LongRefusal: its exact length, its ending, and whether the mailing sends
// in batches.
struct RefusalCase
{
    const char* name;
    int length;         // characters of the server's reply
    const char* ending; // the reply's last words
    // When true, the refused address sits between two others in a single batch.
    bool batch;
};

class LongRefusal : public SendFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

} // namespace

// The server's refusal of a mailbox that does not exist, of any length and
// whatever address its text ends in: the refused recipient alone is blocked,
// whole; only the text kept in the history is cut.
TEST_P(LongRefusal, BlocksTheRefusedRecipientWholeAndCutsOnlyTheStoredText)
{
    QByteArray reply = "550 5.1.1 User unknown";
    const QByteArray ending = GetParam().ending;
    // Pads the 22-character start of the reply so it reaches exactly length with the ending. A
    // space goes in whenever the size is a multiple of 7, otherwise an x. For length 80 and the
    // 18-character ending, padding stops at 62.
    while (reply.size() + ending.size() < GetParam().length)
        reply += reply.size() % 7 ? 'x' : ' ';
    reply += ending;
    ASSERT_EQ(reply.size(), GetParam().length);
    SmtpFakeServer::Script script;
    script.rcptReplies.insert(QStringLiteral("gone@example.org"), reply);
    SmtpFakeServer server(script);

    // The extra recipients only exist in batch cases, where turboIndex 1 puts all three in one
    // batch.
    if (GetParam().batch)
        addRecipient(QStringLiteral("first@example.org"));
    addRecipient(QStringLiteral("gone@example.org"));
    if (GetParam().batch)
        addRecipient(QStringLiteral("last@example.org"));
    SmtpComponent smtp;
    MailingOptions o;
    o.turboIndex = GetParam().batch ? 1 : 0;
    QString error;
    auto m = begin(smtp, writeMessage(QStringLiteral("<p>x</p>")), o, &error, server.port());
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    ASSERT_TRUE(run(engine));

    QSqlQuery q = Database::exec(list, QStringLiteral("SELECT email FROM tb_destinatari WHERE id_grp = -2"));
    QStringList blocked;
    while (q.next())
        blocked << q.value(0).toString();
    EXPECT_EQ(blocked, QStringList{QStringLiteral("gone@example.org")});

    // The prefix before the reply is 47 characters, so a 214-character reply gives 261 and is cut
    // to 255. In the 227 case the ending starts at character 256, just past the cut.
    const QString whole =
        QStringLiteral("4 - Recipient non-existant <gone@example.org>: ") + QString::fromLatin1(reply);
    const auto rows = details(*m);
    // In a batch the refusal fails the whole message, so every recipient gets a failed row with
    // the same text.
    ASSERT_EQ(rows.size(), GetParam().batch ? 3 : 1);
    for (const auto& r : rows) {
        EXPECT_EQ(r[1].toInt(), 1);
        EXPECT_EQ(r[2].toString(), whole.left(255));
    }
}

// The lengths give stored texts below, around and well past the 255-character cut. Two cases end
// in a different address, and one case sends a long reply in a batch.
INSTANTIATE_TEST_SUITE_P(Cases, LongRefusal,
                         ::testing::Values(RefusalCase{"reply214", 214, " (unknown)", false},
                                           RefusalCase{"reply241", 241, " (unknown)", false},
                                           RefusalCase{"reply600", 600, " (unknown)", false},
                                           RefusalCase{"endsInAnotherAddress", 80, "; boss@example.com", false},
                                           RefusalCase{"endsInAnotherAddressAtTheCut", 227, "; boss@example.com",
                                                       false},
                                           RefusalCase{"reply600InABatch", 600, "; boss@example.com", true}),
                         testsupport::CaseName());
