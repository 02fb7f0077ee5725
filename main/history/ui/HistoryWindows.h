#pragma once

class frmMain;
class frmHistory;
class frmInviaFailed;

// Puts the history side into the main window while it loads: the history
// window and the details window are created once (their texts applied then)
// and kept; the command cmdHistory shows the history window, and the send
// window's Details button shows the details window of its mailing.
namespace HistoryWindows {

void install(frmMain& main);

// The windows made by install (null before it and after the main window went).
frmHistory* history();
frmInviaFailed* details();

} // namespace HistoryWindows
