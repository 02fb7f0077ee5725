#pragma once

class QApplication;

// The start-up of the account program: one running copy (a second start
// brings the first window to the front and ends), the interface language,
// the main window's load step, then the window on the tab named by the
// command line ("0", "1" or "2"). A load step that fails ends the program
// after saying why.
namespace LedgeronMain {

// Returns the exit code. POSTMIRE_EXIT_AFTER_MS (tests) closes the window that
// long after it is shown and prints "MAIN_WINDOW visible=... tab=... title=..."
// on standard output, and also appends that line to the file named by
// POSTMIRE_REPORT_FILE when set.
int Main(QApplication& app);

} // namespace LedgeronMain
