/*
 * Queues a program to run once through the at command and records each task's job number in an INI
 * file in the settings folder, so a later schedule() or remove() for the same name can cancel the
 * queued job. schedule() removes any earlier job for the name, writes a script that exports the
 * display and execs the program, submits it to at and stores the number at reports. run() invokes
 * at, atrm and atq with a time-out.
 */
#include "platform/Scheduler.h"

#include "platform/Paths.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <csignal>

namespace platform {

IScheduler::~IScheduler() = default;

namespace {

constexpr int kRunTimeoutMs = 15000;

QString keyOf(const QString& taskName)
{
    // Task names are ours ("PMR_SMS_57"); anything else is kept out of the key syntax.
    QString key = taskName;
    // Characters outside letters, digits and "_" become "_": "a b/c" is stored under "Jobs/a_b_c",
    // inside the Jobs group.
    key.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return QStringLiteral("Jobs/") + key;
}

} // namespace

// out and error must not be null, as both are written unchecked. Channels are merged because at
// reports its job line on the error output; -1 means no start, a hang past 15 s or a crash.
int AtScheduler::run(const QString& tool, const QStringList& args, QByteArray* out, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    if (!p.waitForStarted(kRunTimeoutMs)) {
        *error = QStringLiteral("%1: %2").arg(tool, p.errorString());
        return -1;
    }
    // Nothing is sent; closing the channel gives the tool end-of-file at once.
    p.closeWriteChannel();
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("%1: no end within %2 ms").arg(tool).arg(kRunTimeoutMs);
        return -1;
    }
    *out = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("%1: %2").arg(tool, p.errorString());
        return -1;
    }
    return p.exitCode();
}

QString AtScheduler::stateFile()
{
    return Paths::settingsFolder() + QStringLiteral("Scheduler.ini");
}

int AtScheduler::jobOf(const QString& taskName)
{
    QSettings s(stateFile(), QSettings::IniFormat);
    return s.value(keyOf(taskName), 0).toInt();
}

QString AtScheduler::shellQuoted(const QString& word)
{
    QString out = word;
    // Each quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s', which a POSIX shell reads back as the original word.
    out.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + out + u'\'';
}

QString AtScheduler::jobText(const QString& program, const QStringList& args)
{
    QString text;
    // at keeps the environment of the scheduling session but the display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            text += QStringLiteral("%1=%2; export %1\n")
                        .arg(QLatin1String(name), shellQuoted(QString::fromLocal8Bit(value)));
    }
    text += QStringLiteral("exec ") + shellQuoted(program);
    for (const QString& a : args)
        text += u' ' + shellQuoted(a);
    text += u'\n';
    return text;
}

int AtScheduler::jobNumberIn(const QByteArray& report)
{
    // The number must follow "job " at the start of a line; otherwise 0, which callers treat as no
    // job.
    static const QRegularExpression job(QStringLiteral("(?:^|\\n)job (\\d+) at "));
    const QRegularExpressionMatch m = job.match(QString::fromLocal8Bit(report));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool AtScheduler::daemonRunning()
{
    for (const char* pidFile : {"/run/atd.pid", "/var/run/atd.pid"}) {
        QFile f(QString::fromLatin1(pidFile));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const int pid = f.readAll().trimmed().toInt();
        // Signal 0 only tests that the process exists and may be signalled, so a pid file left by
        // a dead daemon counts as not running.
        if (pid > 0 && ::kill(pid, 0) == 0)
            return true;
    }
    return false;
}

bool AtScheduler::schedule(const QString& taskName, const QDateTime& when, const QString& program,
                           const QStringList& args, QString* error)
{
    // Rescheduling replaces the earlier job; if that cannot be removed, nothing new is queued.
    if (!remove(taskName, error))
        return false;
    QTemporaryFile script(Paths::settingsFolder() + QStringLiteral("job-XXXXXX.sh"));
    if (!script.open()) {
        *error = QStringLiteral("%1: %2").arg(script.fileName(), script.errorString());
        return false;
    }
    script.write(jobText(program, args).toLocal8Bit());
    script.flush();

    QStringList atArgs{QStringLiteral("-f"), script.fileName()};
    // An invalid or past time runs the job at once; otherwise -t takes at's [[CC]YY]MMDDhhmm[.ss]
    // form.
    if (when.isValid() && when > QDateTime::currentDateTime())
        atArgs << QStringLiteral("-t") << when.toString(QStringLiteral("yyyyMMddHHmm.ss"));
    else
        atArgs << QStringLiteral("now");
    QByteArray out;
    QString runError;
    // at tells the job number on its error output ("job 12 at ...").
    const int code = run(QStringLiteral("at"), atArgs, &out, &runError);
    if (code != 0) {
        *error = code == -1 ? runError : QStringLiteral("at: %1").arg(QString::fromLocal8Bit(out).trimmed());
        return false;
    }
    const int job = jobNumberIn(out);
    if (job <= 0) {
        *error = QStringLiteral("at: no job number in its answer: %1").arg(QString::fromLocal8Bit(out).trimmed());
        return false;
    }
    QSettings s(stateFile(), QSettings::IniFormat);
    s.setValue(keyOf(taskName), job);
    s.sync();
    return true;
}

bool AtScheduler::remove(const QString& taskName, QString* error)
{
    const int job = jobOf(taskName);
    if (job <= 0)
        return true;
    QByteArray out;
    QString runError;
    const int code = run(QStringLiteral("atrm"), {QString::number(job)}, &out, &runError);
    if (code != 0) {
        // A job that already ran is no longer in the queue: nothing is left to remove.
        QByteArray queue;
        QString queueError;
        if (run(QStringLiteral("atq"), {}, &queue, &queueError) != 0) {
            *error = code == -1 ? runError : QStringLiteral("atrm: %1").arg(QString::fromLocal8Bit(out).trimmed());
            return false;
        }
        // Queue lines start with a job number and blanks; finding the job still listed means atrm
        // truly failed.
        static const QRegularExpression line(QStringLiteral("^(\\d+)\\s"), QRegularExpression::MultilineOption);
        auto it = line.globalMatch(QString::fromLocal8Bit(queue));
        while (it.hasNext()) {
            if (it.next().captured(1).toInt() == job) {
                *error = QStringLiteral("atrm: %1").arg(QString::fromLocal8Bit(out).trimmed());
                return false;
            }
        }
    }
    // Reached when atrm succeeded or the job left the queue; either way the stored number is
    // dropped.
    QSettings s(stateFile(), QSettings::IniFormat);
    s.remove(keyOf(taskName));
    s.sync();
    return true;
}

} // namespace platform
