/*
 * Runs the built program as a separate process and checks what it leaves in the test's data
 * folder. Each start sets the folders, an offscreen display and an exit delay through the
 * environment. The cases then read the program's standard output, exit code, log and database
 * files. They cover a first start that creates the files, a second copy started while one runs, a
 * lost path file, and a mailing history left unfinished.
 */
#include "main/send/HistorySchema.h"
#include "main/send/SendEngine.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

// Runs the built program with the test's own folders; its single-instance
// lock and socket live in a temporary folder of the test, so programs of
// other tests never meet it.
class PostmireProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder is made before any start, so TMPDIR points at a folder that exists.
        tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // The program must sit next to the test binary and be executable, or the case stops here.
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/postmire");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }
    // Starts without waiting. POSTMIRE_EXIT_AFTER_MS sets how long a run lasts: the cases pass a
    // few hundred milliseconds to wait for a normal end, and 30000 for a copy kept running.
    std::unique_ptr<QProcess> start(int exitAfterMs)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
        env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QString::number(exitAfterMs));
        p->setProcessEnvironment(env);
        p->setProgram(program);
        p->start();
        return p;
    }
    QString dataFolder() const
    {
        return TestEnvironment::dataRoot() + QStringLiteral("/Quarvo System Data/Postmire 4/");
    }
    QStringList logLines() const
    {
        QStringList lines;
        platform::TextFile::readLines(dataFolder() + QStringLiteral("Log_Postmire.xt2"), &lines);
        return lines;
    }
    QString tmp;
    QString program;
};

} // namespace

TEST_F(PostmireProgram, FirstStartProvisionsLogsAndShowsTheMainWindow)
{
    auto p = start(300);
    // Up to a minute for the whole run; standard error is shown if it does not end.
    ASSERT_TRUE(p->waitForFinished(60000)) << p->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    // The program prints a line about its main window to standard output, which is how the case
    // knows the window was visible.
    EXPECT_TRUE(out.contains(QStringLiteral("MAIN_WINDOW visible=1 title=Postmire\n"))) << out.toStdString();

    // The list, history and account databases, the path and grid files and the History folder must
    // all exist after one start.
    for (const char* name : {"pathDBase.dll", "MainGrid.dll", "pmr_data.mdb", "pmr_historystats.mdb", "pmr_account.mdb",
                             "pmr_accsms.mdb", "pmr_historysms.mdb", "History"})
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + QString::fromLatin1(name))) << name;

    const QStringList log = logLines();
    ASSERT_GT(log.size(), 10);
    EXPECT_TRUE(log.contains(QStringLiteral("### IMPOSTAZIONI - Postmire - Ver. 4.8 ###")));
    EXPECT_TRUE(log.contains(QStringLiteral("CARICO IL FORM SPLASH... ")));
    // dataFolder ends with a slash, so cleanPath drops it before the file name is added, matching
    // how the log writes the path.
    EXPECT_TRUE(log.contains(QStringLiteral("PATH_DB.............: ") + QDir::cleanPath(dataFolder()) +
                             QStringLiteral("/pmr_data.mdb")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("### LOG FUNZIONI APPLICAZIONE ###")));
    EXPECT_TRUE(log.contains(QStringLiteral("CARICO I FORM MAIN e scarico il form splash... ")));
}

TEST_F(PostmireProgram, SecondStartEndsAtOnceAndTouchesNothing)
{
    // The first copy gets 30 seconds so it is still running when the second starts; terminate
    // stops it at the end.
    auto first = start(30000);
    QSignalSpy shown(first.get(), &QProcess::readyReadStandardOutput);
    QByteArray out;
    // Output may arrive in pieces, so reads are joined until the marker shows, with up to a minute
    // for each wait.
    while (!out.contains("MAIN_WINDOW_SHOWN")) {
        ASSERT_TRUE(shown.wait(60000)) << "the first copy did not come up";
        out += first->readAllStandardOutput();
    }
    // The log as the running copy left it, to show that the second copy writes nothing to it.
    const QStringList logBefore = logLines();

    auto second = start(300);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    // A second copy ends with code 0, shows no window and adds no log line.
    EXPECT_FALSE(second->readAllStandardOutput().contains("MAIN_WINDOW"));
    EXPECT_EQ(logLines(), logBefore);

    first->terminate();
    first->waitForFinished(20000);
}

TEST_F(PostmireProgram, MissingPathFileIsMadeAgainAndTheListKept)
{
    auto first = start(100);
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0);
    const QString pathFile = dataFolder() + QStringLiteral("pathDBase.dll");
    // Removing the path file after a full first start leaves the list database in place.
    ASSERT_TRUE(QFile::remove(pathFile));
    const QString list = dataFolder() + QStringLiteral("pmr_data.mdb");
    {
        // A marked row shows later whether the list was kept or made anew; the braces end the
        // handle before the connection is closed.
        QSqlDatabase db = platform::Database::openExisting(list, QStringLiteral("mark"));
        platform::Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (0, ?)"),
                                 {QStringLiteral("kept@example.it")});
    }
    platform::Database::close(QStringLiteral("mark"));

    auto second = start(100);
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardOutput()).contains(QStringLiteral("MAIN_WINDOW visible=1")));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(pathFile, &lines));
    // The remade path file has XXX on its second line.
    EXPECT_EQ(lines.value(1), QStringLiteral("XXX"));
    {
        QSqlDatabase db = platform::Database::openExisting(list, QStringLiteral("mark"));
        // Still one row, so the existing list was not replaced.
        EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari")).toInt(), 1);
    }
    platform::Database::close(QStringLiteral("mark"));
}

TEST_F(PostmireProgram, AMailingLeftUnfinishedIsClosedAtTheNextStart)
{
    auto first = start(100);
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0);
    // What a killed mailing leaves: no end, one sent, one refused, one message in flight.
    const QString detail = dataFolder() + QStringLiteral("History/7.mdb");
    {
        QSqlDatabase stats = platform::Database::openExisting(dataFolder() + QStringLiteral("pmr_historystats.mdb"),
                                                              QStringLiteral("s"));
        // Mailing 7 started with 5 to send and has no end fields.
        platform::Database::exec(stats, QStringLiteral("INSERT INTO tb_invii (id, acc_email, data_ini, ora_ini, "
                                                       "email_daspedire) VALUES (7, 'u@example.org', '2026-12-14', "
                                                       "'09:00:00', 5)"));
        QSqlDatabase d = platform::Database::open(detail, QStringLiteral("d"));
        HistorySchema::createDetail(d);
        // One row sent, one refused with an error text, and one marked with
        // SendEngine::TextInFlight, as a send stopped mid-message leaves it.
        for (const auto& row : {QVariantList{QStringLiteral("a@example.org"), 0, QVariant()},
                                QVariantList{QStringLiteral("b@"), 1, QStringLiteral("000 - Invalid Email")},
                                QVariantList{QStringLiteral("c@example.org"), 0, SendEngine::TextInFlight}})
            platform::Database::exec(d,
                                     QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO, CN03_EMAIL, CN03_FALLITA, "
                                                    "CN03_ERRORE) VALUES (7, ?, ?, ?)"),
                                     row);
    }
    platform::Database::close(QStringLiteral("s"));
    platform::Database::close(QStringLiteral("d"));
    // The user's language: the history row is written in it.
    ASSERT_TRUE(platform::TextFile::writeLines(TestEnvironment::configFolder() + QStringLiteral("/LANGz.lng"),
                                               {QStringLiteral("Italiano")}));

    auto second = start(100);
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    {
        QSqlDatabase stats = platform::Database::openExisting(dataFolder() + QStringLiteral("pmr_historystats.mdb"),
                                                              QStringLiteral("s"));
        QSqlQuery q = platform::Database::exec(
            stats, QStringLiteral("SELECT data_end, ora_end, email_inviate, email_fallite, email_rimaste FROM tb_invii "
                                  "WHERE id = 7"));
        ASSERT_TRUE(q.next());
        // The end date is today's, in ISO form.
        EXPECT_EQ(q.value(0).toString(), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_FALSE(q.value(1).toString().isEmpty());
        // 1 sent and 1 failed leaves 5 - 1 - 1 = 3, so the message in flight counts as not sent.
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toInt(), 1);
        EXPECT_EQ(q.value(4).toInt(), 3);
        QSqlDatabase d = platform::Database::openExisting(detail, QStringLiteral("d"));
        // The row in flight gets this fixed text, in the language set above, in place of the
        // in-flight mark.
        EXPECT_EQ(platform::Database::scalar(
                      d, QStringLiteral("SELECT CN03_ERRORE FROM CN03_DETAIL WHERE CN03_EMAIL = 'c@example.org'"))
                      .toString(),
                  QStringLiteral("Consegna non confermata"));
    }
    platform::Database::close(QStringLiteral("s"));
    platform::Database::close(QStringLiteral("d"));
}
