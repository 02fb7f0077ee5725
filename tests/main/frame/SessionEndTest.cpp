/*
 * Runs the built program as a child process, with its documents, config and temp folders pointed
 * into the test area and Qt's offscreen platform, and waits for the marker that its main window is
 * up. It then sends one stop signal per case. Each case checks that the process ends normally with
 * code zero through its own close path and not through the timed exit. It also checks that the
 * close path wrote both layout files and the window placement file, ended the log with its closing
 * line and left the list database free to be opened and written.
 */
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using testsupport::TestEnvironment;

namespace {

// One parameter per stop signal; name labels the instantiated case, and signalNumber is what is
// sent to the child.
struct StopCase
{
    const char* name;
    int signalNumber;
};

// The built program, stopped from outside the way a log-off, a shut-down or
// a terminal does it.
class PostmireSessionEnd : public ::testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override
    {
        // The child gets this folder as TMPDIR, so its temporary files stay inside the test's
        // scratch area.
        tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // The program is looked for next to the test binary; the ASSERT in SetUp ends the test at
        // once if it is absent or not executable.
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/postmire");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }
    void TearDown() override
    {
        // A failed assertion can leave the child running; killing it here keeps it from outliving
        // the test and holding the data files.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
        env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Long enough never to end the run by itself; it tells when the window is up.
        env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QStringLiteral("600000"));
        process.setProcessEnvironment(env);
        process.start(program, {});
    }
    bool waitForMainWindow()
    {
        // Output is accumulated because the marker can arrive split across reads; each wait allows
        // 60 s of silence before the start counts as failed.
        while (!output.contains("MAIN_WINDOW_SHOWN")) {
            if (!process.waitForReadyRead(60000))
                return false;
            output += process.readAllStandardOutput();
        }
        return true;
    }
    QString dataFolder() const
    {
        return TestEnvironment::dataRoot() + QStringLiteral("/Quarvo System Data/Postmire 4/");
    }

    QString tmp;
    QString program;
    QProcess process;
    QByteArray output;
};

} // namespace

TEST_P(PostmireSessionEnd, StopsThroughTheCloseBoxPathAndEndsWithZero)
{
    // The layout files are removed first, so the size check after the stop proves that this
    // shut-down wrote them.
    const QString settings = platform::Paths::settingsFolder();
    for (const char* name : {"LayoutMain.dll", "LayoutGrid.dll"})
        QFile::remove(settings + QString::fromLatin1(name));
    start();
    ASSERT_TRUE(waitForMainWindow()) << process.readAllStandardError().toStdString();
    // Start-up provisioning can create this file, so it is removed only once the window is shown;
    // if it exists after the stop, the close path wrote it.
    const QString placement = dataFolder() + QStringLiteral("frmPostmire.dll");
    QFile::remove(placement);

    // POSIX kill sends the case's signal straight to the child's pid and returns 0 when delivery
    // succeeded.
    ASSERT_EQ(::kill(pid_t(process.processId()), GetParam().signalNumber), 0);
    ASSERT_TRUE(process.waitForFinished(60000));
    output += process.readAllStandardOutput();
    // NormalExit means the program returned on its own instead of being ended by the signal's
    // default action.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The test switch's own ending did not do it.
    EXPECT_FALSE(output.contains("MAIN_WINDOW visible="));

    // What the shut-down writes: layouts, placement, then the log's closing lines.
    for (const char* name : {"LayoutMain.dll", "LayoutGrid.dll"})
        EXPECT_TRUE(QFileInfo(settings + QString::fromLatin1(name)).size() > 0) << name;
    EXPECT_TRUE(QFileInfo::exists(placement));
    QStringList log;
    ASSERT_TRUE(platform::TextFile::readLines(dataFolder() + QStringLiteral("Log_Postmire.xt2"), &log));
    ASSERT_GE(log.size(), 2);
    // The file may end with an empty line after the closing one; in that case the line before it
    // is checked, which needs at least three lines.
    QString last = log.last();
    if (last.isEmpty() && log.size() >= 3)
        last = log.at(log.size() - 2);
    EXPECT_TRUE(last.startsWith(QStringLiteral("Fine applicazione"))) << log.join(u'\n').toStdString();

    // Nothing holds the list database any more: it opens and writes at once.
    QSqlDatabase db =
        platform::Database::openExisting(dataFolder() + QStringLiteral("pmr_data.mdb"), QStringLiteral("after-stop"));
    // The insert succeeds only if the stopped program left no lock on the file.
    EXPECT_NO_THROW(platform::Database::exec(
        db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (0, ?)"), {QStringLiteral("a@b.it")}));
    // The handle is dropped before close so the named connection is not removed while still in
    // use.
    db = {};
    platform::Database::close(QStringLiteral("after-stop"));
}

INSTANTIATE_TEST_SUITE_P(Signals, PostmireSessionEnd,
                         ::testing::Values(StopCase{"ShutDown", SIGTERM}, StopCase{"LogOff", SIGHUP},
                                           StopCase{"Terminal", SIGINT}),
                         testsupport::CaseName());
