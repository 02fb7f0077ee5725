/*
 * Starts the built ledgeron executable as a separate process and checks what it prints, logs and
 * saves. SetUp makes a scratch tmp folder and requires the executable beside the test binary. It
 * also creates the list database in the data folder before any start. start launches the program
 * with its documents, config and TMPDIR pointed at the test folders, on the offscreen platform and
 * with an exit timer in milliseconds. waitShown reads standard output until the shown marker
 * appears, and log reads the program's log file back as lines.
 */
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using testsupport::TestEnvironment;

namespace {

// Runs the built program with the test's own folders; its single-instance
// lock lives in a temporary folder of the test.
class LedgeronProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/ledgeron");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        data = platform::Paths::dataFolder();
        QDir().mkpath(data);
        {
            // The inner scope ends this QSqlDatabase copy before close removes the "prog"
            // connection, so no handle to that connection is still in use when it goes.
            QSqlDatabase list = platform::Database::open(data + QStringLiteral("pmr_data.mdb"), QStringLiteral("prog"));
            ListDatabaseSchema::create(list);
        }
        platform::Database::close(QStringLiteral("prog"));
    }
    std::unique_ptr<QProcess> start(const QStringList& arguments, int exitAfterMs)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
        env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program is asked to end itself after this many milliseconds: 200 lets a run finish
        // on its own, and 60000 keeps the first copy alive for a second start.
        env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QString::number(exitAfterMs));
        p->setProcessEnvironment(env);
        p->setProgram(program);
        p->setArguments(arguments);
        p->start();
        return p;
    }
    static QByteArray waitShown(QProcess& p)
    {
        QSignalSpy ready(&p, &QProcess::readyReadStandardOutput);
        QByteArray out;
        // Output can arrive in pieces, so it is gathered until the marker appears. Sixty seconds
        // with no new output ends the loop and returns what was read, so the caller's check fails
        // rather than hanging.
        while (!out.contains("MAIN_WINDOW_SHOWN")) {
            if (!ready.wait(60000))
                break;
            out += p.readAllStandardOutput();
        }
        return out;
    }
    QStringList log() const
    {
        QStringList lines;
        platform::TextFile::readLines(data + QStringLiteral("Log_Ledgeron.xt2"), &lines);
        return lines;
    }
    QString tmp;
    QString program;
    QString data;
};

} // namespace

TEST_F(LedgeronProgram, OpensOnTheTabOfItsArgument)
{
    // Each case pairs an argument with the tab expected. "2" opens tab 2 and the quoted "1" still
    // opens tab 1. The empty case starts the program with no arguments at all and opens tab 0.
    for (const auto& [argument, tab] : {std::pair{"2", 2}, std::pair{"\"1\"", 1}, std::pair{"", 0}}) {
        auto p = start(
            QString::fromLatin1(argument).isEmpty() ? QStringList{} : QStringList{QString::fromLatin1(argument)}, 200);
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("MAIN_WINDOW visible=1 tab=%1 title=Ledgeron \n").arg(tab)))
            << argument << ": " << out.toStdString();
    }
    // These are read after all three runs. The log must end with the end-of-application line, and
    // the placement file must have 19 lines.
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.at(2), QStringLiteral("### IMPOSTAZIONI - Ledgeron - Ver. 4.08 ###"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Fine applicazione...: ")));
    QStringList placement;
    ASSERT_TRUE(platform::TextFile::readLines(data + QStringLiteral("frmLedgeron.dll"), &placement));
    EXPECT_EQ(placement.size(), 19);
    EXPECT_EQ(placement.value(7), QStringLiteral("wdColNameM....: 1800"));
}

TEST_F(LedgeronProgram, ASecondStartBringsTheFirstForwardAndEnds)
{
    auto first = start({QStringLiteral("1")}, 60000);
    ASSERT_TRUE(waitShown(*first).contains("MAIN_WINDOW_SHOWN"));
    const QStringList logBefore = log();

    // The second copy starts while the first is still running. It must end with code 0, print no
    // window line and leave the log unchanged.
    auto second = start({QStringLiteral("2")}, 200);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(second->readAllStandardOutput().contains("MAIN_WINDOW"));
    EXPECT_EQ(log(), logBefore);

    // A stop from outside closes the first copy through its close path.
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(log().last().startsWith(QStringLiteral("Fine applicazione...: ")));
}
