/*
 * Tests AtScheduler, which hands tasks to the at daemon. jobText builds the shell text a job runs,
 * jobNumberIn reads the job number from at's report, and schedule, jobOf and remove keep and drop
 * tasks by name. The text tests run anywhere, but the last test needs a running atd. The AtDaemon
 * helper starts atd when needed and stops it again only if it started it. Files written into the
 * scratch folder show whether a job ran.
 */
#include "platform/Scheduler.h"

#include "tests/support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using platform::AtScheduler;

TEST(AtScheduler, JobTextQuotesEveryWordForTheShell)
{
    // DISPLAY is set so that jobText copies it into the job. Once it is unset, it must not appear
    // at all.
    qputenv("DISPLAY", ":7");
    const QString text = AtScheduler::jobText(QStringLiteral("/opt/my progs/textvane"),
                                              {QStringLiteral("ID=5"), QStringLiteral("x'; rm -rf ~; echo '$(id)")});
    // Every word is wrapped in single quotes. A quote inside a word becomes '\'' (close, escaped
    // quote, reopen), so the shell sees ; and $(id) as plain text, and the program is started with
    // exec.
    EXPECT_EQ(text, QStringLiteral("DISPLAY=':7'; export DISPLAY\n"
                                   "exec '/opt/my progs/textvane' 'ID=5' 'x'\\''; rm -rf ~; echo '\\''$(id)'\n"));
    qunsetenv("DISPLAY");
    EXPECT_FALSE(AtScheduler::jobText(QStringLiteral("/p"), {}).contains(QStringLiteral("DISPLAY")));
}

TEST(AtScheduler, JobNumberFromTheReportOfAt)
{
    // The number is taken from the "job N at" line even when warning lines come first. Text
    // without such a line gives 0.
    EXPECT_EQ(AtScheduler::jobNumberIn("warning: commands will be executed using /bin/sh\njob 12 at Mon Dec 14 "
                                       "14:05:00 2026\n"),
              12);
    EXPECT_EQ(AtScheduler::jobNumberIn("job 7 at Tue Jan  1 00:00:00 2030"), 7);
    EXPECT_EQ(AtScheduler::jobNumberIn("Can't open /var/run/atd.pid"), 0);
}

namespace {

// Starts the at daemon when it is not running (and stops it again).
class AtDaemon
{
public:
    // Does nothing when atd already runs, so a daemon that was running beforehand is never stopped
    // by the destructor.
    AtDaemon()
    {
        if (AtScheduler::daemonRunning())
            return;
        // atd may return before it is ready, so daemonRunning is polled every 20 ms for up to 5 s.
        // m_started records whether this helper brought it up.
        if (QProcess::execute(QStringLiteral("/usr/sbin/atd"), {}) == 0) {
            QDeadlineTimer deadline(5000);
            while (!AtScheduler::daemonRunning() && !deadline.hasExpired())
                QThread::msleep(20);
            m_started = AtScheduler::daemonRunning();
        }
    }
    ~AtDaemon()
    {
        if (!m_started)
            return;
        // The pid comes from atd's pid file. If the file cannot be opened, the daemon is left
        // running.
        QFile f(QStringLiteral("/run/atd.pid"));
        if (f.open(QIODevice::ReadOnly))
            ::kill(f.readAll().trimmed().toInt(), SIGTERM);
    }
    bool running() const { return AtScheduler::daemonRunning(); }

private:
    // True only when this object started the daemon, so only then does the destructor stop it.
    bool m_started = false;
};

// Polls every 50 ms until path exists and returns false once ms milliseconds pass without it.
bool waitForFile(const QString& path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

TEST(AtScheduler, AJobFiresAndATaskIsRemovedByName)
{
    AtDaemon daemon;
    ASSERT_TRUE(daemon.running()) << "the at daemon (package at) does not run and cannot be started";
    AtScheduler scheduler;
    const QString folder = testsupport::TestEnvironment::scratchFolder();
    const QString fired = folder + QStringLiteral("/fired it");
    QString error;
    // A task for later is kept under its name and removed by it.
    ASSERT_TRUE(scheduler.schedule(QStringLiteral("PMR_SMS_1"), QDateTime::currentDateTime().addDays(2),
                                   QStringLiteral("/usr/bin/touch"), {folder + QStringLiteral("/never")}, &error))
        << error.toStdString();
    // jobOf looks up the job number by task name, and 0 means no job is kept under that name.
    const int later = AtScheduler::jobOf(QStringLiteral("PMR_SMS_1"));
    EXPECT_GT(later, 0);
    EXPECT_TRUE(scheduler.remove(QStringLiteral("PMR_SMS_1"), &error)) << error.toStdString();
    EXPECT_EQ(AtScheduler::jobOf(QStringLiteral("PMR_SMS_1")), 0);
    EXPECT_TRUE(scheduler.remove(QStringLiteral("PMR_SMS_1"), &error)); // nothing left: fine

    // A task due now runs at once.
    ASSERT_TRUE(scheduler.schedule(QStringLiteral("PMR_SMS_2"), QDateTime::currentDateTime(),
                                   QStringLiteral("/usr/bin/touch"), {fired}, &error))
        << error.toStdString();
    // atd may take a while to pick up a task that is due now, hence the 30 s wait.
    EXPECT_TRUE(waitForFile(fired, 30000));
    // Removing a task that already ran finds nothing to remove.
    QThread::msleep(200);
    EXPECT_TRUE(scheduler.remove(QStringLiteral("PMR_SMS_2"), &error)) << error.toStdString();
    // The task set two days ahead was removed, so its file must never appear.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/never")));
}
