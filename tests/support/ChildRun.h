#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // standard output and error
};

// Runs one (disabled) test of this binary from a copy of it in an empty
// folder, so nothing the programs keep beside themselves (the mail module)
// is found; `marker` is set to "1" in the child's environment.
ChildResult runCopyAlone(const QString& gtestFilter, const QString& marker, int timeoutMs = 60000);

} // namespace testsupport
