#pragma once

#include <functional>

class QApplication;
class QMainWindow;

// The start-up of the main program: one running copy, shared values, first
// start provisioning, log, language, splash window, the list database and
// the shared connections, then the main window.
namespace PostmireMain {

struct MainWindow
{
    // Builds the main window (not yet loaded or shown).
    std::function<QMainWindow*()> create;
    // Runs its load step (language texts, captions, placement, first folder).
    std::function<void(QMainWindow*)> load;
};

// Runs the program; returns its exit code. A second copy asks the first one
// to come to the front and returns 0 at once. The environment variable
// POSTMIRE_EXIT_AFTER_MS (tests) ends the run that many milliseconds after
// the main window is shown.
int Main(QApplication& app, const MainWindow& mainWindow);

} // namespace PostmireMain
