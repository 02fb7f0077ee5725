#pragma once

#include <QString>
#include <QStringList>

class PostmireContext;
class StartupUi;

// The start-up steps of the main program up to the loading of the main
// window, each on the shared context, so the windows stay thin over them.
class Startup
{
public:
    enum class Outcome { Go, Quit };

    static constexpr int VersionMajor = 4;
    static constexpr int VersionMinor = 8;

    // "Postmire": the main window's caption and the footer of start-up messages.
    static QString APP_NAME();
    // "Ver. 4.8".
    static QString APP_VERS();
    // "4.08": the minor number as two digits.
    static QString versionText();

    // Field table, program and data folders, database paths of the context.
    static void setSharedValues(PostmireContext& ctx);
    // Whether the program folder can be written (0 yes, 1 no): tells an
    // installed, read-only copy from one the user owns.
    static int ControllaUtenteWindows(const QString& programFolder);

    // Finds the list: "pathDBase.dll", then the chooser when the file is
    // missing, unreadable or not a current list. Sets PATH_DATABASE.
    static Outcome settleListDatabase(PostmireContext& ctx, StartupUi& ui);
    // The database chooser: asks until a file passes the format check
    // (then PATH_DATABASE and "pathDBase.dll" name it) or the user closes.
    static Outcome OpenDatabasePostmire(PostmireContext& ctx, StartupUi& ui);
    // Opens the shared connections. A list that cannot be opened sends the
    // user to the chooser; another database that cannot be opened ends
    // the start (reported).
    static Outcome openConnections(PostmireContext& ctx, StartupUi& ui);
    // The log lines from "DRIVER_DB" to "### LOG FUNZIONI APPLICAZIONE ###".
    static QStringList connectionLogLines(const PostmireContext& ctx);
    // The 4.06 upgrade of the open list (a failure is reported, start goes
    // on), then the indexes the list lacks.
    static void upgradeList(StartupUi& ui);
    // Closes every shared connection.
    static void closeConnections();
};
