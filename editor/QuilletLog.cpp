/*
 * Implements the bError editor log on one AppLog kept for the whole process. InitError points it
 * at the data folder's file and writes the header. The write functions append only once a file
 * path is set, and EndError or resetEditorLog finish with it.
 */
#include "editor/QuilletLog.h"

#include "common/AppLog.h"
#include "common/bError.h"
#include "editor/QuilletContext.h"

namespace {

AppLog& editorLog()
{
    static AppLog log;
    return log;
}

} // namespace

namespace bError {

QStringList editorHeaderLines(const QuilletContext& c)
{
    return AppLog::header(QStringLiteral("### IMPOSTAZIONI - Quillet ###"),
                          {{QStringLiteral("APP_PATH"), c.APP_PATH},
                           {QStringLiteral("APP_MEMORY"), c.APP_MEMORY},
                           {QStringLiteral("APP_TEMPLATE"), c.APP_TEMPLATE},
                           {QStringLiteral("APP_DATA_ALLUSER"), c.APP_DATA_ALLUSER},
                           {QStringLiteral("PATH_FILEIMP"), c.PATH_FILEIMP}});
}

void InitError(const QuilletContext& context, bool otherEditorsRunning)
{
    AppLog& log = editorLog();
    log.setFilePath(context.PATH_FILEIMP + QLatin1String(kEditorLogFileName));
    // Another running editor is writing to the same file, so the header goes after its lines
    // instead of starting the file anew.
    if (otherEditorsRunning)
        log.append(editorHeaderLines(context));
    else
        log.start(editorHeaderLines(context));
}

void wrtErr(const QString& function, const QString& step, qint64 number, const QString& text)
{
    wrtErrFree(errorLine(function, step, static_cast<qint32>(number), text));
}

void wrtErrFree(const QString& text)
{
    AppLog& log = editorLog();
    // An empty path means InitError has not run or the log was reset, so the line is dropped.
    if (log.filePath().isEmpty())
        return;
    log.append(text);
}

void EndError()
{
    AppLog& log = editorLog();
    if (log.filePath().isEmpty())
        return;
    log.end();
}

QString editorLogFile()
{
    return editorLog().filePath();
}

void resetEditorLog()
{
    editorLog().close();
    editorLog().setFilePath(QString());
}

} // namespace bError
