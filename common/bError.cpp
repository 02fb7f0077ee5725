#include "common/bError.h"

#include "platform/Paths.h"

#include <QDebug>

namespace bError {

namespace {

struct State
{
    AppLog log;
    QString folder; // set by Log_Init
    FailureHandler handler;
};

State& state()
{
    static State s;
    return s;
}

AppLog& currentLog()
{
    State& s = state();
    s.log.setFilePath(logFilePath());
    return s.log;
}

void report(const char* routine, const AppLog& log)
{
    const QString name = QStringLiteral("bError.%1()").arg(QLatin1String(routine));
    if (state().handler)
        state().handler(name, log.lastStep(), log.lastError());
    else
        qWarning().noquote() << name << log.lastStep() << log.lastError();
}

} // namespace

void setFailureHandler(FailureHandler handler)
{
    state().handler = std::move(handler);
}

QString logFilePath()
{
    const QString folder = state().folder.isEmpty() ? platform::Paths::dataFolder() : state().folder;
    return platform::Paths::withSlash(folder) + QLatin1String(kLogFileName);
}

QStringList headerLines(const LogSettings& settings)
{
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
    state().folder = settings.PATH_FILEIMP;
    AppLog& log = currentLog();
    if (!log.start(headerLines(settings)))
        report("Log_Init", log);
}

QString errorLine(const QString& function, const QString& step, qint32 number, const QString& text)
{
    return QStringLiteral("Function: ") + function + QStringLiteral(" >> Passo: ") + step + QStringLiteral(" >> ") +
           QString::number(number) + QStringLiteral(": ") + text;
}

void Log_Write(const QString& function, const QString& step, qint32 number, const QString& text)
{
    AppLog& log = currentLog();
    if (!log.append(errorLine(function, step, number, text)))
        report("Log_Write", log);
}

void Log_WriteFree(const QString& text)
{
    AppLog& log = currentLog();
    if (!log.append(text))
        report("Log_WriteFree", log);
}

void Log_End()
{
    AppLog& log = currentLog();
    if (!log.end())
        report("Log_End", log);
}

void Log_Reset()
{
    State& s = state();
    s.log.close();
    s.folder.clear();
    s.handler = nullptr;
}

} // namespace bError
