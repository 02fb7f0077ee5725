#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Starts other programs with an argument vector (never through a shell);
// tests hand a fake.
class IProcessLauncher
{
public:
    virtual ~IProcessLauncher();
    // Starts program and returns at once; false with error when it could not start.
    virtual bool startDetached(const QString& program, const QStringList& args, QString* error) = 0;
    // Runs program and waits up to timeoutMs (<= 0: no limit). Returns its exit code, or -1 when
    // it could not start, crashed or ran out of time (then killed); error says
    // which. out receives its standard output.
    virtual int runAndWait(const QString& program, const QStringList& args, int timeoutMs, QByteArray* out,
                           QString* error) = 0;
};

class ProcessLauncher : public IProcessLauncher
{
public:
    bool startDetached(const QString& program, const QStringList& args, QString* error) override;
    int runAndWait(const QString& program, const QStringList& args, int timeoutMs, QByteArray* out,
                   QString* error) override;

    // One of the suite's binaries: Paths::programFolder() + binaryName.
    static QString programPath(const QString& binaryName);
};

} // namespace platform
