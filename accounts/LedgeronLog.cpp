/*
 * Keeps one process-wide AppLog and failure handler in a shared State, so every entry point works
 * on the same file path and handler. Log_Init sets the path from the context's PATH_FILEIMP folder
 * and starts the file with headerLines. Log_Write and Log_End do nothing until a path is set, so
 * calls made before Log_Init or after reset are silently dropped. Each AppLog failure goes through
 * report, which passes the routine name, the log's last step and its last error to the handler, or
 * to qWarning when no handler is set.
 */
#include "accounts/LedgeronLog.h"

#include "accounts/LedgeronContext.h"
#include "common/AboutInfo.h"
#include "common/AppLog.h"
#include "common/bFunctions.h"

#include <QDebug>

namespace LedgeronLog {

namespace {

struct State
{
    AppLog log;
    FailureHandler handler;
};

State& state()
{
    // Function-local static, built on first use, so the log is ready whichever entry point is
    // called first.
    static State s;
    return s;
}

// Every caller passes the log's lastStep() as line, so the handler learns which step inside AppLog
// failed.
void report(const char* routine, int line)
{
    const QString description = state().log.lastError();
    if (state().handler)
        state().handler(QString::fromLatin1(routine), line, description);
    else
        qWarning().noquote() << routine << description;
}

} // namespace

void setFailureHandler(FailureHandler handler)
{
    // Passing an empty function sends later failures back to qWarning.
    state().handler = std::move(handler);
}

QStringList headerLines(const LedgeronContext& context)
{
    const QString title = QStringLiteral("### IMPOSTAZIONI - Ledgeron - Ver. ") +
                          AboutInfo::versionText(LedgeronContext::VersionMajor, LedgeronContext::VersionMinor) +
                          QStringLiteral(" ###");
    return AppLog::header(title, {{QStringLiteral("APP_PATH"), context.APP_PATH},
                                  {QStringLiteral("APP_REPORT"), context.APP_REPORT},
                                  {QStringLiteral("APP_HTML"), context.APP_HTML},
                                  {QStringLiteral("APP_DATA_ALLUSER"), context.APP_DATA_ALLUSER},
                                  {QStringLiteral("PATH_FILEIMP"), context.PATH_FILEIMP}});
}

void Log_Init(const LedgeronContext& context)
{
    // No separator is inserted, so PATH_FILEIMP is expected to end with one.
    state().log.setFilePath(context.PATH_FILEIMP + QLatin1String(FileName));
    if (!state().log.start(headerLines(context)))
        report("bError.Log_Init()", state().log.lastStep());
}

void Log_Write(const QString& text)
{
    // An empty path means Log_Init has not run or reset cleared it; nothing is written and nothing
    // is reported.
    if (state().log.filePath().isEmpty())
        return;
    if (!state().log.append(bFunctions::MyTime() + QStringLiteral(" - ") + text))
        report("bError.Log_Write()", state().log.lastStep());
}

void Log_End()
{
    if (state().log.filePath().isEmpty())
        return;
    if (!state().log.end())
        report("bError.Log_End()", state().log.lastStep());
}

QString logFilePath()
{
    return state().log.filePath();
}

void reset()
{
    // The file is closed before the path is cleared, so it is released.
    state().log.close();
    state().log.setFilePath(QString());
    state().handler = nullptr;
}

} // namespace LedgeronLog
