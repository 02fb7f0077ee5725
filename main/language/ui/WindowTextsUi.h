#pragma once

class QWidget;

// Puts the keyed texts on a window. A window of the main program calls
// WindowTextsUi::apply(this) once, at the end of building itself (its
// objectName set to its given name, e.g. "frmInvia"); it then shows the texts
// of the current language, and follows texts that arrive later. Targets are
// found by objectName:
//  - CONTROL / ARRAY(N): a child named "cmdInvia" or "lbl(6)" (label, button,
//    check box, group box: its text or title);
//  - GRID: a QTableWidget / item view named so: its horizontal header;
//  - HOST.Commands...("ID"): a QAction, QMenu or widget named ID inside the
//    object named HOST (a toolbar, menu or plain QObject holding the
//    commands); when the window has no object named HOST, anywhere in it;
//  - HOST.DockWindows("ID"): the QDockWidget named ID: its title;
//  - CONTROL.PROPERTY: the property of that name on the child.
// Targets that do not exist are skipped silently.
namespace WindowTextsUi {

void apply(QWidget* window);
// Makes windows already applied follow texts that arrive later (the loader
// calls this before it reads the language file).
void install();

} // namespace WindowTextsUi
