/*
 * Exercises ProcessLauncher, whose runAndWait starts a program with an argument list and waits up
 * to a limit in milliseconds. runAndWait returns the exit code, or -1 on failure, and passes back
 * standard output and an error text through optional pointers. startDetached returns at once with
 * a success flag. The tests rely on standard Unix tools such as printf, true, false, sleep and
 * touch. Error texts are expected to name the program, and a time-out error to name its limit.
 */
#include "platform/ProcessLauncher.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::ProcessLauncher;
using testsupport::TestEnvironment;

TEST(ProcessLauncher, ArgumentsReachTheProgramUntouched)
{
    // Blanks, quotes and shell syntax are plain text: no shell sees them.
    const QStringList args{QStringLiteral("a b"), QStringLiteral("$(touch x)"), QStringLiteral("'q\"; ls"),
                           QStringLiteral("è*")};
    QByteArray out;
    QString error;
    // printf repeats its format for each remaining argument, so every argument comes out on its
    // own line between brackets, and any change a shell would make shows in the output.
    const int rc = ProcessLauncher().runAndWait(QStringLiteral("/usr/bin/printf"),
                                                QStringList{QStringLiteral("[%s]\\n")} + args, 5000, &out, &error);
    ASSERT_EQ(rc, 0) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("[a b]\n[$(touch x)]\n['q\"; ls]\n[è*]\n"));
    EXPECT_TRUE(error.isEmpty());
}

TEST(ProcessLauncher, ExitCodeIsReturned)
{
    QString error;
    // false exits with 1, and that exit code is returned rather than -1. Null output and error
    // pointers are accepted.
    EXPECT_EQ(ProcessLauncher().runAndWait(QStringLiteral("/bin/false"), {}, 5000, nullptr, &error), 1);
    EXPECT_EQ(ProcessLauncher().runAndWait(QStringLiteral("/bin/true"), {}, 5000, nullptr, nullptr), 0);
}

TEST(ProcessLauncher, MissingProgramIsAnError)
{
    QString error;
    const QString program = TestEnvironment::scratchFolder() + QStringLiteral("/no-such-program");
    // A program that cannot start gives -1 instead of an exit code, with its path in the error
    // text.
    EXPECT_EQ(ProcessLauncher().runAndWait(program, {}, 5000, nullptr, &error), -1);
    EXPECT_TRUE(error.contains(program)) << error.toStdString();

    error.clear();
    EXPECT_FALSE(ProcessLauncher().startDetached(program, {}, &error));
    EXPECT_TRUE(error.contains(program)) << error.toStdString();
}

TEST(ProcessLauncher, ProgramRunningTooLongIsStopped)
{
    QString error;
    QElapsedTimer clock;
    clock.start();
    // The 200 ms limit must stop "sleep 30" long before it ends. The 10 s bound leaves room for a
    // slow machine while staying far below 30 s.
    EXPECT_EQ(ProcessLauncher().runAndWait(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200, nullptr, &error),
              -1);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(error.contains(QStringLiteral("200 ms"))) << error.toStdString();
}

TEST(ProcessLauncher, StartDetachedReturnsAtOnceAndTheProgramRuns)
{
    const QString folder = TestEnvironment::scratchFolder();
    const QString marker = folder + QStringLiteral("/started");
    // The watcher is set up before the launch so no change to the folder is missed. The loop then
    // waits up to 5 s per change signal until the marker appears or a wait times out.
    QFileSystemWatcher watcher({folder});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    QString error;
    ASSERT_TRUE(ProcessLauncher().startDetached(QStringLiteral("/usr/bin/touch"), {marker}, &error))
        << error.toStdString();
    while (!QFileInfo::exists(marker) && changed.wait(5000)) {
    }
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(ProcessLauncher, ProgramPathIsInTheProgramFolder)
{
    // For a bare name the result is the program folder followed directly by the name, so
    // programFolder is expected to end in a slash.
    EXPECT_EQ(ProcessLauncher::programPath(QStringLiteral("quillet")),
              platform::Paths::programFolder() + QStringLiteral("quillet"));
}
