#pragma once

class QApplication;

// Start-up of the SMS sender: reads "ID=" and the campaign number, takes the
// campaign's lock (a second sender of the same campaign ends silently),
// opens the two SMS databases, loads the campaign and, two seconds after its
// window went to the notification area, sends it. Ends when the send ends
// or the user stops it. Failures are told in the application-error box
// (written to the error output in a run without a display) and end the run.
// POSTMIRE_TEXTVANE_DELAY_MS (tests) replaces the two seconds.
namespace TextvaneMain {

int Main(QApplication& app);

} // namespace TextvaneMain
