#pragma once

class QWidget;

// Puts the editor's language texts on its windows. A window calls
// EditorTextsUi::apply(this) once it is built (its objectName set to its
// given name, e.g. "frmMain"); it then shows the texts of the current
// language and follows texts that arrive later. Targets are found by
// objectName: controls and array elements ("lbl(0)"), actions (commands),
// menus, the label whose buddy is an edit command, status-bar labels, tab
// controls, dock panes and toolbars. Targets that do not exist are skipped.
namespace EditorTextsUi {

void apply(QWidget* window);

} // namespace EditorTextsUi
