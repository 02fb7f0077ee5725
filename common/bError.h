#pragma once

#include "common/AppLog.h"

#include <QString>

#include <functional>

// The main program's run log "Log_Postmire.xt2" in the data folder.
// Log_Init starts it afresh at every start, Log_Write / Log_WriteFree add
// lines, Log_End closes it at a normal shut-down. None of them passes a
// failure to its caller: a failure goes to the failure handler (the program
// shows the application-error box there) and the caller goes on.
namespace bError {

inline constexpr const char* kLogFileName = "Log_Postmire.xt2";

struct LogSettings
{
    QString programTitle = QStringLiteral("Postmire");
    int versionMajor = 0;
    int versionMinor = 0;
    // Folder values as the header shows them, each ending with "/".
    QString APP_PATH;
    QString APP_REPORT;
    QString APP_HTML;
    QString APP_DATA_ALLUSER;
    QString PATH_FILEIMP; // the data folder: the log lives here
};

// routine: "bError.Log_Init()" and so on; line: the failing step.
using FailureHandler = std::function<void(const QString& routine, int line, const QString& description)>;

// Replaces the failure handler; an empty one only warns on the console.
void setFailureHandler(FailureHandler handler);

// "Function: f >> Passo: s >> n: text", the error line (the editor's log
// writes the same line).
QString errorLine(const QString& function, const QString& step, qint32 number, const QString& text);

// The eight header lines for the given settings.
QStringList headerLines(const LogSettings& settings);

void Log_Init(const LogSettings& settings);
void Log_Write(const QString& function, const QString& step, qint32 number, const QString& text);
void Log_WriteFree(const QString& text);
void Log_End();

// The log file in use: the one Log_Init named, else the data folder's.
QString logFilePath();
// Releases the file and forgets the folder and the handler (tests).
void Log_Reset();

} // namespace bError
