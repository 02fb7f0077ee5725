/*
 * Tests SingleInstance, which lets only one copy of a named program run. tryStart takes a lock
 * file in the temporary folder and listens under a local server name. A later copy with the same
 * name fails tryStart and makes the first copy emit raiseRequested. Cases that need a real second
 * process use ChildCopy, which reruns this test binary limited to a disabled child test that takes
 * the lock and reports through standard output. Other cases fake stale locks from killed or
 * crashed copies, and each case uses a fresh name so no two share a lock.
 */
#include "platform/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <iostream>

using platform::SingleInstance;

namespace {

// A name no real copy of the suite uses, different for every test.
QString uniqueName()
{
    // The pid keeps names apart between test runs at the same time, and the counter keeps them
    // apart between cases in one run. For example, the third call in process 4312 gives "test
    // 4312-3".
    static int counter = 0;
    return QStringLiteral("test %1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Runs this test binary as a second program holding the lock (see the
// disabled test below, which only the child runs).
class ChildCopy
{
public:
    // The name reaches the child through an environment variable. The gtest flags select only the
    // disabled child test, which a normal run skips.
    explicit ChildCopy(const QString& name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_SINGLE_INSTANCE_NAME"), name);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=SingleInstanceChild.DISABLED_HoldsTheLockUntilRaised")});
    }
    ~ChildCopy()
    {
        // A child that is still running is killed and waited for up to 5 s, so its output is
        // complete before it is read.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        // A killed child cannot remove its own test folder.
        output += process.readAllStandardOutput();
        // The folder is the text after "FOLDER " (7 characters) up to the newline. It is removed
        // only when it lies under the test-folder prefix in the temporary folder, so an odd line
        // cannot remove anything else.
        const qsizetype at = output.indexOf("FOLDER ");
        if (at >= 0) {
            const qsizetype end = output.indexOf('\n', at);
            const QString folder = QString::fromLocal8Bit(output.mid(at + 7, end - at - 7)).trimmed();
            if (folder.startsWith(QDir::tempPath() + QStringLiteral("/postmire-test-")))
                QDir(folder).removeRecursively();
        }
    }
    // Waits until the child prints word; false when it ends or times out first.
    bool waitFor(const QByteArray& word)
    {
        // Output accumulates across reads because a word can arrive split over several of them.
        // Each read waits up to 15 s.
        while (!output.contains(word)) {
            if (!process.waitForReadyRead(15000))
                return output.contains(word);
            output += process.readAllStandardOutput();
        }
        return true;
    }

    // Left public so the tests can kill the child, wait for it and read its exit code.
    QProcess process;
    QByteArray output;
};

} // namespace

TEST(SingleInstanceChild, DISABLED_HoldsTheLockUntilRaised)
{
    // Without the variable this is an ordinary run that happens to include disabled tests, so the
    // child test skips.
    const QString name = qEnvironmentVariable("POSTMIRE_SINGLE_INSTANCE_NAME");
    if (name.isEmpty())
        GTEST_SKIP() << "run by SingleInstance tests as a child process";
    SingleInstance copy(name);
    ASSERT_TRUE(copy.tryStart()) << copy.error().toStdString();
    QSignalSpy raised(&copy, &SingleInstance::raiseRequested);
    // The parent may kill this copy: tell it which test folder to clean up.
    std::cout << "FOLDER " << QFileInfo(testsupport::TestEnvironment::dataRoot()).absolutePath().toStdString()
              << "\nRUNNING" << std::endl;
    // Holds the lock for up to 20 s, until another copy raises it. The child then exits with
    // success.
    ASSERT_TRUE(raised.wait(20000));
    std::cout << "RAISED" << std::endl;
}

TEST(SingleInstance, CopyInAnotherProcessIsRaised)
{
    const QString name = uniqueName();
    ChildCopy child(name);
    ASSERT_TRUE(child.waitFor("RUNNING")) << child.output.toStdString();
    SingleInstance second(name);
    // The copy in this process is refused, which makes the child emit raiseRequested and print
    // RAISED.
    EXPECT_FALSE(second.tryStart());
    EXPECT_TRUE(child.waitFor("RAISED")) << child.output.toStdString();
    ASSERT_TRUE(child.process.waitForFinished(10000));
    EXPECT_EQ(child.process.exitCode(), 0);
}

TEST(SingleInstance, CopyThatWasKilledLeavesNoBlockingLock)
{
    const QString name = uniqueName();
    ChildCopy child(name);
    ASSERT_TRUE(child.waitFor("RUNNING")) << child.output.toStdString();
    // Killing leaves the lock file in place, as the next check requires, yet tryStart must succeed
    // because the lock's owner is gone.
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(5000));
    SingleInstance next(name);
    ASSERT_TRUE(QFileInfo::exists(next.lockFilePath())) << "the killed copy left its lock behind";
    EXPECT_TRUE(next.tryStart()) << next.error().toStdString();
    QSignalSpy raised(&next, &SingleInstance::raiseRequested);
    // The copy that took over the lock also answers raise requests.
    EXPECT_FALSE(SingleInstance(name).tryStart());
    EXPECT_TRUE(raised.wait(5000));
}

TEST(SingleInstance, FirstCopyRuns)
{
    SingleInstance first(uniqueName());
    EXPECT_TRUE(first.tryStart()) << first.error().toStdString();
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(QFileInfo::exists(first.lockFilePath()));
    EXPECT_TRUE(first.error().isEmpty()) << first.error().toStdString();
}

TEST(SingleInstance, SecondCopyIsRefusedAndRaisesTheFirst)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.tryStart());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.tryStart());
    EXPECT_FALSE(second.isRunning());
    // Being refused is not an error, so error() stays empty for the second copy.
    EXPECT_TRUE(second.error().isEmpty()) << second.error().toStdString();
    ASSERT_TRUE(raised.wait(5000));
    // Each refused copy gives exactly one raise.
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, EveryLaterCopyRaisesTheFirstAgain)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.tryStart());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(SingleInstance(name).tryStart());
    // Waits until all three raises have arrived, or until a 5 s wait passes without one.
    while (raised.count() < 3 && raised.wait(5000)) {
    }
    EXPECT_EQ(raised.count(), 3);
}

TEST(SingleInstance, DifferentProgramsRunSideBySide)
{
    SingleInstance a(uniqueName());
    SingleInstance b(uniqueName());
    EXPECT_TRUE(a.tryStart());
    EXPECT_TRUE(b.tryStart());
    // Distinct names give distinct lock files and server names, so both copies start.
    EXPECT_NE(a.lockFilePath(), b.lockFilePath());
    EXPECT_NE(a.serverName(), b.serverName());
}

TEST(SingleInstance, AfterTheFirstCopyEndsANewOneStarts)
{
    const QString name = uniqueName();
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.tryStart());
    }
    // first was destroyed at the end of the block, and that must free the lock for a new copy.
    SingleInstance next(name);
    EXPECT_TRUE(next.tryStart()) << next.error().toStdString();
}

TEST(SingleInstance, LockOfACrashedCopyIsTakenOver)
{
    const QString name = uniqueName();
    SingleInstance probe(name);
    // The process id of a program that has ended: as if it crashed holding the lock.
    QProcess gone;
    // Starting and finishing /bin/true yields the pid of a process that no longer exists.
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForStarted(5000));
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(5000));
    {
        QFile lock(probe.lockFilePath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lock is written by hand in QLockFile's line layout: pid, application name, host
        // name, machine id and boot id.
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                   QSysInfo::bootUniqueId() + '\n');
    }
    SingleInstance next(name);
    // The recorded pid is gone, so the stale lock is taken over.
    EXPECT_TRUE(next.tryStart()) << next.error().toStdString();

    // And it answers later copies again.
    QSignalSpy raised(&next, &SingleInstance::raiseRequested);
    EXPECT_FALSE(SingleInstance(name).tryStart());
    EXPECT_TRUE(raised.wait(5000));
}

TEST(SingleInstance, NamesAreSafeForFilesAndSockets)
{
    // A name with slashes, dots and a blank must still give a server name without '/' and a lock
    // file directly in the temporary folder.
    SingleInstance odd(QStringLiteral("../x y/z"));
    EXPECT_FALSE(odd.serverName().contains(u'/'));
    EXPECT_EQ(QFileInfo(odd.lockFilePath()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
}

TEST(SingleInstance, LiveCopyIsNeverTakenForACrashedOne)
{
    // The programs' application names ("Postmire") differ from their binary
    // names ("postmire"); a live copy's lock must hold all the same.
    const QString name = uniqueName();
    const QString appName = QCoreApplication::applicationName();
    // The real name is restored before the second copy is made, so the two copies disagree on the
    // application name.
    QCoreApplication::setApplicationName(QStringLiteral("SomeOtherName"));
    SingleInstance first(name);
    const bool started = first.tryStart();
    QCoreApplication::setApplicationName(appName);
    ASSERT_TRUE(started);

    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second(name);
    EXPECT_FALSE(second.tryStart());
    EXPECT_TRUE(raised.wait(5000));
}
