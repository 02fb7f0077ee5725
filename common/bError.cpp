/*
 * Keeps one process-wide log state behind a mutex. Every writing call goes through run, which sets
 * the file path afresh from the folder Log_Init stored and performs one AppLog step under the
 * lock. On failure it copies the handler, step and error out, then reports them after unlocking.
 * Before Log_Init, or after Log_Reset, the path falls back to the data folder.
 */
#include "common/bError.h"

#include "platform/Paths.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace bError {

namespace {

// Lines may come from a worker thread too (a mailing's progress markers):
// one writer at a time.
struct State
{
    QMutex mutex;
    AppLog log;
    QString folder; // set by Log_Init
    FailureHandler handler;
};

State& state()
{
    static State s;
    return s;
}

QString pathOf(const QString& folder)
{
    // An empty folder, as before Log_Init or after Log_Reset, falls back to the data folder.
    return platform::Paths::withSlash(folder.isEmpty() ? platform::Paths::dataFolder() : folder) +
           QLatin1String(kLogFileName);
}

AppLog& currentLog()
{
    State& s = state();
    // The path is set before every step, so a folder changed by Log_Init or Log_Reset applies from
    // the next write.
    s.log.setFilePath(pathOf(s.folder));
    return s.log;
}

// Runs one log step under the lock; a failure is reported after the lock is
// released, since the handler may show a modal box whose event loop writes
// to the log again.
template <class Step>
void run(const char* routine, Step step)
{
    FailureHandler handler;
    int line = 0;
    QString description;
    {
        QMutexLocker lock(&state().mutex);
        AppLog& log = currentLog();
        // A successful step returns without reporting anything.
        if (step(log))
            return;
        // The handler and failure details are copied while locked, so a concurrent
        // setFailureHandler or write cannot change them before they are reported.
        handler = state().handler;
        line = log.lastStep();
        description = log.lastError();
    }
    const QString name = QStringLiteral("bError.%1()").arg(QLatin1String(routine));
    if (handler)
        handler(name, line, description);
    else
        qWarning().noquote() << name << line << description;
}

} // namespace

void setFailureHandler(FailureHandler handler)
{
    QMutexLocker lock(&state().mutex);
    state().handler = std::move(handler);
}

QString logFilePath()
{
    QMutexLocker lock(&state().mutex);
    return pathOf(state().folder);
}

QStringList headerLines(const LogSettings& settings)
{
    // Version 3 and 12 give "### IMPOSTAZIONI - Postmire - Ver. 3.12 ###" with the default title.
    const QString title = QStringLiteral("### IMPOSTAZIONI - %1 - Ver. %2.%3 ###")
                              .arg(settings.programTitle)
                              .arg(settings.versionMajor)
                              .arg(settings.versionMinor);
    return AppLog::header(title, {{QStringLiteral("APP_PATH"), settings.APP_PATH},
                                  {QStringLiteral("APP_REPORT"), settings.APP_REPORT},
                                  {QStringLiteral("APP_HTML"), settings.APP_HTML},
                                  {QStringLiteral("APP_DATA_ALLUSER"), settings.APP_DATA_ALLUSER},
                                  {QStringLiteral("PATH_FILEIMP"), settings.PATH_FILEIMP}});
}

void Log_Init(const LogSettings& settings)
{
    {
        QMutexLocker lock(&state().mutex);
        // The folder is stored under a lock of its own that is released before run, which locks
        // the same non-recursive mutex again.
        state().folder = settings.PATH_FILEIMP;
    }
    const QStringList lines = headerLines(settings);
    run("Log_Init", [&lines](AppLog& log) { return log.start(lines); });
}

QString errorLine(const QString& function, const QString& step, qint32 number, const QString& text)
{
    // errorLine("Invia", "2", 5, "x") gives "Function: Invia >> Passo: 2 >> 5: x".
    return QStringLiteral("Function: ") + function + QStringLiteral(" >> Passo: ") + step + QStringLiteral(" >> ") +
           QString::number(number) + QStringLiteral(": ") + text;
}

void Log_Write(const QString& function, const QString& step, qint32 number, const QString& text)
{
    const QString line = errorLine(function, step, number, text);
    run("Log_Write", [&line](AppLog& log) { return log.append(line); });
}

void Log_WriteFree(const QString& text)
{
    run("Log_WriteFree", [&text](AppLog& log) { return log.append(text); });
}

void Log_End()
{
    run("Log_End", [](AppLog& log) { return log.end(); });
}

void Log_Reset()
{
    QMutexLocker lock(&state().mutex);
    State& s = state();
    // The file is released under the lock, so no write can use it meanwhile; the next write sets
    // the data folder's path again.
    s.log.close();
    s.folder.clear();
    s.handler = nullptr;
}

} // namespace bError
