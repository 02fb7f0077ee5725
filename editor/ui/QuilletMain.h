#pragma once

#include <QString>

class QApplication;
#include <QStringList>
class frmMain;

// The start-up of the editor: its folders, the current language, the
// account database, the log, the loader window and the main window, which
// opens the message file of the command line. Every start opens a further
// editor with a session folder of its own; a session left by an editor that
// ended abnormally is offered back (its unsaved message) or cleaned.
namespace QuilletMain {

// The command line as one message file path: the arguments after the
// program's name joined by blanks, double quotes removed.
QString commandLinePath(const QStringList& arguments);

// The web engine's switches of the editor, added after the user's own.
inline constexpr char WebEngineSwitchesVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
inline constexpr char EditorWebEngineSwitches[] = "--no-unsandboxed-zygote";

// Called first, before the application object exists: the editor draws
// without OpenGL (platform::drawWithoutOpenGL; Main gives the programs it
// starts the user's environment back), its web engine starts with the
// editor's switches, and its threads share one memory arena (after a large
// message, freed memory goes back to the system instead of staying in the
// arenas of the threads that read, wrote or shipped it).
void prepareProcess();

// Starts the web engine, with the switches prepareProcess added, and gives
// the switches variable back as the user had it (programs started from the
// editor see the user's own). Main calls it before the main window exists.
void startWebEngine();

// Runs the program; returns its exit code. POSTMIRE_EXIT_AFTER_MS (tests)
// closes the main window that long after it is shown and prints
// "MAIN_WINDOW visible=1 title=..." on standard output.
int Main(QApplication& app);

// The sessions of editors that ended abnormally: the newest one holding an
// unsaved message is offered back into the window (true when the user took
// it); sessions without one are removed, older ones wait for a later start.
bool offerRecovery(frmMain& window, const QString& elaborationFolder);

} // namespace QuilletMain
