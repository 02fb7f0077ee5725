#pragma once

class QMainWindow;

// The main window's placement file "frmPostmire.dll" (data folder). The
// record read at start-up is kept in PostmireContext::IMP.
namespace bImpostazioni {

// Reads the file and applies it to the main window (state, then position and
// size) and to its panes "dckDest" and "dckGruppi" (when the recipient pane's
// width is not 0). Failures show the application-error box; nothing after the
// failing step is applied. The file holds the window's outer size, frame
// included: a window not shown yet gets its size again once its frame is
// known, so the size written at shut-down is the size read.
void LeggiIMP(QMainWindow* frmMain);
// Writes the current placement. A maximised window keeps the normal
// placement read at start-up; a minimised one is written as normal with the
// start-up values. False (after the application-error box) when the file
// cannot be written.
bool ScriviIMP(QMainWindow* frmMain);

// Whether LeggiIMP / ScriviIMP ran in this run (start-up applies and saves
// the placement itself when the main window's own steps did not).
bool placementApplied();
bool placementWritten();

} // namespace bImpostazioni
