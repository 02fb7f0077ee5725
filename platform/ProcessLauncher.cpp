/*
 * Starts the suite's helper programs either detached or by waiting for their exit, each with
 * standard input bound to the null device so a child never waits for input from the caller.
 */
#include "platform/ProcessLauncher.h"

#include "platform/Paths.h"

#include <QProcess>

namespace platform {

IProcessLauncher::~IProcessLauncher() = default;

// Only joins folder and name; a missing file shows up when starting it fails.
QString ProcessLauncher::programPath(const QString& binaryName)
{
    return Paths::programFolder() + binaryName;
}

bool ProcessLauncher::startDetached(const QString& program, const QStringList& args, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = QStringLiteral("%1 cannot be started: %2").arg(program, process.errorString());
    return false;
}

int ProcessLauncher::runAndWait(const QString& program, const QStringList& args, int timeoutMs, QByteArray* out,
                                QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // Without a limit the start still gets 30 s, while the finish wait of -1 then has no bound.
    if (!process.waitForStarted(timeoutMs > 0 ? timeoutMs : 30000))
        return fail(QStringLiteral("%1 cannot be started: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(timeoutMs > 0 ? timeoutMs : -1)) {
        // The short wait after kill lets the child end; whatever it wrote until then is still
        // handed back.
        process.kill();
        process.waitForFinished(5000);
        if (out)
            *out = process.readAllStandardOutput();
        return fail(QStringLiteral("%1 did not finish within %2 ms and was stopped").arg(program).arg(timeoutMs));
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::CrashExit)
        return fail(QStringLiteral("%1 stopped unexpectedly").arg(program));
    // A normal exit clears error, so a nonzero exit code comes back with an empty error.
    if (error)
        error->clear();
    return process.exitCode();
}

} // namespace platform
