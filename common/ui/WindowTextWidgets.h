#pragma once

class QObject;
class QString;

// How a keyed window text reaches the widget it names.
namespace WindowTextWidgets {

// The object named so: root itself or a child of it; nullptr when there is none.
QObject* findNamed(QObject* root, const QString& name);
// Sets the caption of a menu (title), action, dock pane (title), group box
// (title), label or button; else the object's "text" property when it has
// one, else a widget's window title.
void setCaption(QObject* target, const QString& text);

} // namespace WindowTextWidgets
