#pragma once

#include "common/ErrorMessageInfo.h"

#include <QString>

class MessageHost;
class QWidget;

// The three message procedures of the programs, each showing one modal task
// dialog and returning when it has closed (the answer is the identifier of the
// button that closed it, 0 when none did), and the plain application-error
// box for failures of the message machinery itself and of shared routines.
namespace bMessage {

void setHost(MessageHost* host);
MessageHost* host();

// owner: the window that owns the dialog; nullptr means the main window.
int ShowMessage(const QString& title, const QString& mainInstruction, const QString& content, const QString& footer,
                int mainIcon, int footerIcon, QWidget* owner = nullptr);

// A question with Yes and No; a Yes runs the action of the key in the host's
// button handler before the dialog closes. The key belongs to this dialog.
int ShowMessageYesNo(const QString& actionKey, const QString& title, const QString& mainInstruction,
                     const QString& content, const QString& footer, int mainIcon, int footerIcon);

// The error dialog of an unexpected error, with the button that sends a
// report (999).
int ShowError(const QString& module, const QString& routine, qint64 line, qint64 number, const QString& text);

// The information box titled "Attention, application error" with the lines
// "App: ", "Routine: ", "Line: ", "Description: ".
void ShowApplicationError(const QString& routine, qint64 line, const QString& description, QWidget* owner = nullptr);

// Key of the most recent question, kept until the next one.
QString AZIONE_DA_CONFERMARE();
// The error of the most recent error dialog, kept until the next one.
ErrorMessageInfo lastError();

} // namespace bMessage
