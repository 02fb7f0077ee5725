/*
 * Finds the object that a keyed window text names and writes the text into it, using the setter
 * that the object's type calls for.
 */
#include "common/ui/WindowTextWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace WindowTextWidgets {

QObject* findNamed(QObject* root, const QString& name)
{
    // The root is checked first because findChild searches only descendants, so a text aimed at
    // the window itself would otherwise find nothing.
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject*>(name);
}

void setCaption(QObject* target, const QString& text)
{
    // The typed cases come before the "text" property and window-title fallbacks, so a menu or
    // group box gets its title instead of the window title it would get as a plain widget.
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* dock = qobject_cast<QDockWidget*>(target)) {
        dock->setWindowTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (target->metaObject()->indexOfProperty("text") >= 0) {
        target->setProperty("text", text);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        widget->setWindowTitle(text);
    }
}

} // namespace WindowTextWidgets
