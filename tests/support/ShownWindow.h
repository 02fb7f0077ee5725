#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// What a person would miss in a window on the screen, one line per fault;
// empty when the window shows what it holds.
//
// - Every widget inside the window belongs to the window itself
//   (widget->window() is the window): a widget built as a window of its own
//   (a QMainWindow made with a parent, a QWidget with Qt::Window) is a
//   separate, hidden window on a real display, and all it holds is lost.
//   Dialogs, menus, pop-ups and tool tips are windows on purpose and pass.
// - Each widget named in mustShow (object names, the first match counts) is
//   visible, belongs to the window, has a non-empty size, lies inside the
//   window and has part of itself inside all its parents' edges.
// - The window is visible and no other top-level window is (except those in
//   alsoShown, e.g. the main window under a dialog).
QStringList shownWindowFaults(QWidget* window, const QStringList& mustShow = {},
                              const QList<const QWidget*>& alsoShown = {});

// The text for a test failure message.
QString describeFaults(const QStringList& faults);

} // namespace testsupport
