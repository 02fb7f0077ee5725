#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LedgeronContext;

// The account program's run log "Log_Ledgeron.xt2" in the data folder:
// Log_Init starts it afresh (at every start and after a restore), Log_Write
// adds a line behind the clock text, Log_End closes it at a normal shut-down.
// Failures never reach the caller: they go to the failure handler (the
// program shows the application-error box there) and the caller goes on.
namespace LedgeronLog {

inline constexpr const char* FileName = "Log_Ledgeron.xt2";

using FailureHandler = std::function<void(const QString& routine, int line, const QString& description)>;
void setFailureHandler(FailureHandler handler);

// The eight header lines: start time, rule, settings title with the version
// ("4.08" for 4.8) and the five folder lines.
QStringList headerLines(const LedgeronContext& context);

void Log_Init(const LedgeronContext& context);
void Log_Write(const QString& text);
void Log_End();

QString logFilePath();
// Releases the file and forgets the handler (tests).
void reset();

} // namespace LedgeronLog
