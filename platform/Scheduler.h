#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// One-time tasks that start a program later, known by a task name; tests
// hand a fake.
class IScheduler
{
public:
    virtual ~IScheduler();
    // Starts program with args once at when (at once when when is not in the
    // future), in place of an earlier task of the same name. False with the
    // reason when the task could not be made.
    virtual bool schedule(const QString& taskName, const QDateTime& when, const QString& program,
                          const QStringList& args, QString* error) = 0;
    // Removes the task. True when no such task is left (also when it had
    // already run or was never made); false with the reason otherwise.
    virtual bool remove(const QString& taskName, QString* error) = 0;
};

// Tasks as jobs of the system's "at" queue (package at, daemon atd), run as
// the current user. The job's command is the program and its arguments, each
// quoted for the shell that runs it, so no value can change what it does;
// the display of the scheduling session goes with it. The job number of
// each task name is kept in "Scheduler.ini" of the settings folder.
class AtScheduler : public IScheduler
{
public:
    AtScheduler() = default;

    bool schedule(const QString& taskName, const QDateTime& when, const QString& program, const QStringList& args,
                  QString* error) override;
    bool remove(const QString& taskName, QString* error) override;

    // The job number kept for a task name (0 when none).
    static int jobOf(const QString& taskName);
    // The shell text of a job: the display variables, then the program.
    static QString jobText(const QString& program, const QStringList& args);
    // A word quoted for the POSIX shell.
    static QString shellQuoted(const QString& word);
    // The job number in at's report ("job 12 at ..."), 0 when none.
    static int jobNumberIn(const QByteArray& report);
    // Whether the daemon that runs the jobs is running.
    static bool daemonRunning();
    // Paths::settingsFolder() + "Scheduler.ini".
    static QString stateFile();

private:
    // Runs a tool of the at package with its output and error text merged;
    // its exit code, or -1 (error set) when it did not run to its end.
    static int run(const QString& tool, const QStringList& args, QByteArray* out, QString* error);
};

} // namespace platform
