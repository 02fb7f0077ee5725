#pragma once

class frmMain;

// The main window's SMS commands: "cmdSmsAccount", "cmdSmsSend",
// "cmdSmsHistory" and "cmdPcAuth" open their windows (each made at its first
// opening and kept, hidden, for the run), modal over the main window.
namespace SmsCommands {

void install(frmMain& window);

} // namespace SmsCommands
