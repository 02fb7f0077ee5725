#pragma once

#include <QString>

// What start-up asks of the user. The windows implement it with the splash
// window as owner; tests give scripted answers.
class StartupUi
{
public:
    virtual ~StartupUi() = default;
    // The list named by "pathDBase.dll" does not exist.
    virtual void showDatabaseNotFound(const QString& path) = 0;
    // The chosen file is a list of the previous version.
    virtual void showOldVersion() = 0;
    // The chosen file is not a list (reason: why, for the user).
    virtual void showFormatError(const QString& reason) = 0;
    // The open dialog: the chosen file, or an empty text when cancelled.
    virtual QString chooseDatabaseFile() = 0;
    // "Close the program?" after a cancelled dialog: true closes it.
    virtual bool askCloseProgram() = 0;
    // Start-up cannot go on (folders or databases that cannot be made or opened).
    virtual void showStartError(const QString& text) = 0;
    // A step that failed but lets start-up go on.
    virtual void showApplicationError(const QString& routine, int line, const QString& description) = 0;
};
