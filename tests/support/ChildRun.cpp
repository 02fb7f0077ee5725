/*
 * Runs a copy of the current test binary, from a temporary folder, limited to the tests that
 * gtestFilter matches, disabled ones included. The marker variable is set to "1" in the copy's
 * environment so that code in the child can see it. A default ChildResult comes back when the
 * folder or the copy cannot be made. Otherwise the result holds whether the child finished in
 * time, its exit code and its merged output.
 */
#include "tests/support/ChildRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

ChildResult runCopyAlone(const QString& gtestFilter, const QString& marker, int timeoutMs)
{
    ChildResult r;
    QTemporaryDir dir;
    if (!dir.isValid())
        return r;
    const QString copy = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return r;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(marker, QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(copy,
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + gtestFilter});
    r.finished = child.waitForFinished(timeoutMs);
    // On timeout the child is killed and given up to five seconds to end; its exit code and output
    // are read either way.
    if (!r.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    r.exitCode = child.exitCode();
    r.output = child.readAll();
    // Leaving the function removes the temporary folder and the copy, since QTemporaryDir deletes
    // its folder by default.
    return r;
}

} // namespace testsupport
