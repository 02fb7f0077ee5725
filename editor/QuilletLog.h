#pragma once

#include <QString>
#include <QStringList>

class QuilletContext;

// The editor's run log "Log_Quillet.xt2" in the data folder: the folder
// settings, the steps of start-up and of the message file procedures, and
// errors the editor only logs. Several editors may run at once and share the
// file: every line is appended at the end of the file, and a start empties
// the file only when no other editor is running. Nothing here reports a
// failure: a line that cannot be written is lost and the caller goes on.
namespace bError {

inline constexpr const char* kEditorLogFileName = "Log_Quillet.xt2";

// The eight header lines for the context's folders.
QStringList editorHeaderLines(const QuilletContext& context);

// Starts the log: replaces the file with the header, or, when another
// editor is writing to it, appends the header to what it holds.
void InitError(const QuilletContext& context, bool otherEditorsRunning);
// "Function: f >> Passo: s >> n: text".
void wrtErr(const QString& function, const QString& step, qint64 number, const QString& text);
// The text as one line (a text with line breaks makes several).
void wrtErrFree(const QString& text);
// The two closing lines; releases the file.
void EndError();

// The log file in use (empty before InitError).
QString editorLogFile();
// Releases the file and forgets it (tests).
void resetEditorLog();

} // namespace bError
