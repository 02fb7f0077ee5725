/*
 * Checks the log lines a mailing writes. The start step's lines and the engine's lines are
 * gathered in one list, and the application log file's lines are read back after the run. The
 * first test sends one message to a local SMTP sink, which refuses the account's password. It
 * expects a fixed opening sequence of start lines, an error line, a final transaction line and the
 * window's numbered steps, with the password absent from every line in plain and base64 form. The
 * second test opens and closes the send window and expects its load and unload steps in order.
 */
#include "main/send/HistorySchema.h"
#include "main/send/MailingStart.h"
#include "main/send/MessageLoader.h"
#include "main/send/SendEngine.h"
#include "main/send/ui/frmInvia.h"

#include "common/bError.h"
#include "mailaccounts/AccountSchema.h"
#include "main/frame/ListDatabaseSchema.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SmtpComponent.h"
#include "platform/TextFile.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

const QString kPassword = QStringLiteral("Pw-Segreta-4711");

// Reads the whole application log file at bError::logFilePath() and splits it into lines; the
// lines come back in file order.
QStringList appLog()
{
    const auto r = platform::TextFile::read(bError::logFilePath());
    return platform::TextFile::splitLines(r.text);
}

// The application log's lines that start with the given text, in order.
QStringList appLogLines(const QString& prefix)
{
    QStringList out;
    for (const QString& l : appLog())
        if (l.startsWith(prefix))
            out << l;
    return out;
}

class SendLogs : public ::testing::Test
{
protected:
    // Each fixture gets the scratch folder for its test, so the databases and files below are
    // local to that test.
    QString dir = TestEnvironment::scratchFolder();
    QSqlDatabase list, stats;

    void SetUp() override
    {
        // Created before anything runs so the files the test writes into the data folder have a
        // folder to go in.
        QDir().mkpath(platform::Paths::dataFolder());
        // Called in both SetUp and TearDown, so the step lines read back with appLog come only
        // from this test's run; the first-step check at the end relies on this.
        bError::Log_Reset();
        list = Database::open(dir + QStringLiteral("/list.mdb"), QStringLiteral("log-list"));
        ListDatabaseSchema::create(list);
        stats = Database::open(dir + QStringLiteral("/stats.mdb"), QStringLiteral("log-stats"));
        HistorySchema::createStats(stats);
    }
    void TearDown() override
    {
        // The fixture's handles are dropped before the named connections are closed, so no
        // QSqlDatabase copy still refers to a connection while it is removed.
        list = QSqlDatabase();
        stats = QSqlDatabase();
        Database::close(QStringLiteral("log-list"));
        Database::close(QStringLiteral("log-stats"));
        bError::Log_Reset();
    }
};

} // namespace

TEST_F(SendLogs, StartAndEngineLogTheirStepsAndNeverThePassword)
{
    testsupport::SmtpSinkOptions o;
    o.user = QStringLiteral("ufficio");
    o.password = QStringLiteral("right-one");
    testsupport::SmtpSink sink(o);
    // The sink accepts only the user and password set in o. Every check below needs it listening.
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // A single selected recipient, so the start lines end with exactly one AddRecipient line.
    Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (1, 1, ?)"),
                   {QStringLiteral("a@example.org")});

    // Only the file name of this attachment appears in the log ("AddAttachment: listino.pdf"), not
    // its folder.
    const QString attachment = dir + QStringLiteral("/listino.pdf");
    ASSERT_TRUE(platform::TextFile::writeUtf16(attachment, QStringLiteral("pdf")));
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Offerta");
    content.priority = QStringLiteral("HI");
    content.body = QStringLiteral("<html><body><p>Ciao</p></body></html>");
    content.attachments = {attachment};
    const QString path = dir + QStringLiteral("/m.pmzx");
    QString error;
    ASSERT_TRUE(MessageFileWriter::write(path, content, &error)) << error.toStdString();
    MessageLoader::Refusal refusal;
    const auto loaded = MessageLoader::load(path, false, {}, &refusal, &error);
    ASSERT_TRUE(loaded) << error.toStdString();

    SendAccount a;
    a.id = 1;
    a.nome = QStringLiteral("Ufficio");
    a.email = QStringLiteral("ufficio@example.org");
    a.server = QStringLiteral("127.0.0.1");
    a.porta = sink.port();
    a.auth = true;
    a.user = QStringLiteral("ufficio");
    a.password = kPassword; // wrong for the server: its refusal must not echo it
    MailingOptions opt;
    opt.pauseText = QStringLiteral("0.0 secondi");
    opt.replyTo = true;
    opt.replyAddress = QStringLiteral("r@example.org");
    opt.readReceipt = true;

    QStringList support;
    SmtpComponent smtp;
    // The last argument collects each start line into support. The engine's logLine is connected
    // to the same list afterwards, so support holds the start lines first, then the engine's, in
    // the order they were produced.
    const auto m = MailingStart::start(*loaded, a, opt, smtp, list, stats, dir + QStringLiteral("/History"), {}, &error,
                                       [&support](const QString& l) { support << l; });
    ASSERT_TRUE(m) << error.toStdString();
    SendEngine engine(smtp, *m, list, stats);
    QObject::connect(&engine, &SendEngine::logLine, [&support](const QString& l) { support << l; });
    QSignalSpy done(&engine, &SendEngine::finished);
    engine.start();
    // wait returns false when finished was already emitted before it was called, for example from
    // inside start(); the spy has then recorded it, so a non-empty spy also counts as done.
    ASSERT_TRUE(done.wait(20000) || !done.isEmpty());

    // The password line shows only asterisks, and a line holding a single space separates the
    // sender options from the recipient lines.
    const QStringList expectedStart = {
        QStringLiteral(" - UseSMTP: True"),
        QStringLiteral(" - SmtpServer: 127.0.0.1"),
        QStringLiteral(" - SmtpPort: %1").arg(sink.port()),
        QStringLiteral(" - SmtpAutentick: True"),
        QStringLiteral(" - SmtpUsername: ufficio"),
        QStringLiteral(" - SmtpPassword: ********"),
        QStringLiteral(" - SmtpSSL: 0 (nessuna)"),
        QStringLiteral(" - SmtpSPA: False"),
        QStringLiteral(" - Start read message"),
        QStringLiteral(" - MessagePriority: HI"),
        QStringLiteral(" - AddAttachment: listino.pdf"),
        QStringLiteral(" - Tot.FileInPath: 0"),
        QStringLiteral(" - End read message"),
        QStringLiteral(" - Sender <ufficio@example.org> 'Ufficio'"),
        QStringLiteral(" - ReplyTo <r@example.org>"),
        QStringLiteral(" - RequestReadReceipt = True"),
        QStringLiteral(" "),
        QStringLiteral(" - AddRecipient <a@example.org> 'a@example.org'"),
    };
    // Only the opening of support is compared exactly; the engine's lines after it vary with the
    // server's replies.
    ASSERT_GE(support.size(), expectedStart.size());
    EXPECT_EQ(support.mid(0, expectedStart.size()), expectedStart);
    bool errorLine = false;
    for (const QString& l : support) {
        EXPECT_FALSE(l.contains(kPassword)) << l.toStdString();
        // The server refuses the wrong password, so some engine line must begin with the " -
        // Error: 6 - " prefix.
        errorLine = errorLine || l.startsWith(QStringLiteral(" - Error: 6 - "));
    }
    EXPECT_TRUE(errorLine) << support.join(u'|').toStdString();
    EXPECT_EQ(support.last(), QStringLiteral(" - End Transaction"));

    // The window's numbered step lines must run from step 3 to step 10 and include step 9.
    const QStringList steps = appLogLines(QStringLiteral("frmInvia.cmdInvia_Click() - "));
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), QStringLiteral("frmInvia.cmdInvia_Click() - 3 - Imposto SMTP"));
    EXPECT_TRUE(steps.contains(QStringLiteral("frmInvia.cmdInvia_Click() - 9 - History - Dopo di hRs.Update")));
    EXPECT_EQ(steps.last(), QStringLiteral("frmInvia.cmdInvia_Click() - 10 - Correggo il contenuto del corpo (Tag "
                                           "READCOUNTER - Elimino il DESIGNTIMESP=\"-1\")"));
    const QString all = appLog().join(u'\n');
    EXPECT_FALSE(all.contains(kPassword));
    // SMTP AUTH sends credentials in base64, so the log is searched for the base64 form of the
    // UTF-8 password as well as the plain text.
    EXPECT_FALSE(all.contains(QString::fromLatin1(kPassword.toUtf8().toBase64())));
}

TEST_F(SendLogs, TheWindowLogsLoadingOpeningAndClosing)
{
    // This fixture has no accounts database, so the test opens its own under a separate connection
    // name.
    QSqlDatabase accounts = Database::open(dir + QStringLiteral("/acc.mdb"), QStringLiteral("log-acc"));
    AccountSchema::create(accounts);
    {
        frmInvia::Connections c{list, stats, accounts, dir + QStringLiteral("/History")};
        frmInvia w(c);
        w.prepareOpening();
        w.show();
        w.close();
    }
    accounts = QSqlDatabase();
    Database::close(QStringLiteral("log-acc"));
    QStringList lines;
    // Lines beginning with "frmInvia.Form_Activate" are left out, so the comparison does not
    // depend on how often the window is activated.
    for (const QString& l : appLog())
        if (l.startsWith(QStringLiteral("frmInvia")) && !l.startsWith(QStringLiteral("frmInvia.Form_Activate")))
            lines << l;
    EXPECT_EQ(lines, QStringList({
                         QStringLiteral("frmInvia.Form_Load()"),
                         QStringLiteral("frmInvia - SetPrgBar() - Passo 1"),
                         QStringLiteral("frmInvia - SetPrgBar() - Passo 2"),
                         QStringLiteral("frmInvia - SetPrgBar() - Passo 3"),
                         QStringLiteral("frmInvia - SetPrgBar() - Passo 4"),
                         QStringLiteral("frmInvia - SetPrgBar() - Passo 5"),
                         QStringLiteral("frmInvia - CaricaDati() - Passo 1"),
                         QStringLiteral("frmInvia - CaricaDati() - Passo 2"),
                         QStringLiteral("frmInvia - CaricaDati() - Passo 3"),
                         QStringLiteral("frmInvia - CaricaDati() - Passo 4"),
                         QStringLiteral("frmInvia.Form_QueryUnload()"),
                         QStringLiteral("frmInvia.Form_QueryUnload() - cancello le directory temporanee"),
                         QStringLiteral("frmInvia.Form_QueryUnload() - Nascondo Form"),
                         QStringLiteral("frmInvia.Form_QueryUnload() - Carica Destinatari"),
                     }))
        << lines.join(u'|').toStdString();
}
