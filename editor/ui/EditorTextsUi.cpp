/*
 * Puts the editor's language texts on a window. applyEntry places one EditorTexts entry on the
 * widget its target names, and Binding plugs applyEntry into WindowTextBinding, which apply() runs
 * for the given window. Every lookup goes by object name, so it depends on the names
 * EditorCommandBars gives its actions, menus, bars and labels. A target that cannot be found is
 * skipped without error.
 */
#include "editor/ui/EditorTextsUi.h"

#include "common/ui/WindowTextBinding.h"
#include "common/ui/WindowTextWidgets.h"
#include "editor/EditorTexts.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

namespace {

// findChild searches only descendants, so the window itself is checked first. This covers the case
// where the named tab widget is the window.
template <class T>
T* named(QWidget* window, const QString& name)
{
    if (window->objectName() == name)
        if (auto* self = qobject_cast<T*>(window))
            return self;
    return window->findChild<T*>(name);
}

void applyEntry(QWidget* window, const EditorTexts::Entry& e)
{
    const EditorTextTarget& t = e.target;
    switch (t.kind) {
    case EditorTextTarget::Kind::WindowCaption:
        window->setWindowTitle(e.text);
        return;
    case EditorTextTarget::Kind::Caption:
        if (QObject* o = window->findChild<QObject*>(t.object))
            WindowTextWidgets::setCaption(o, e.text);
        return;
    case EditorTextTarget::Kind::Command:
        if (auto* a = window->findChild<QAction*>(t.id))
            a->setText(e.text);
        return;
    case EditorTextTarget::Kind::PopupMenu:
        if (auto* m = window->findChild<QMenu*>(t.id))
            m->setTitle(e.text);
        return;
    // Here the id names the edit field, and the text goes to every label whose buddy is that
    // field, for example lblOggetto for txtOggetto.
    case EditorTextTarget::Kind::EditLabel:
        if (auto* edit = window->findChild<QLineEdit*>(t.id))
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->buddy() == edit)
                    label->setText(e.text);
        return;
    case EditorTextTarget::Kind::StaticText:
        if (auto* label = window->findChild<QLabel*>(t.id))
            label->setText(e.text);
        return;
    case EditorTextTarget::Kind::TabCaption:
    case EditorTextTarget::Kind::TabToolTip:
        // An index at or beyond the tab count is ignored instead of being passed to the tab
        // widget.
        if (auto* tabs = named<QTabWidget>(window, t.object); tabs && t.index < tabs->count()) {
            if (t.kind == EditorTextTarget::Kind::TabCaption)
                tabs->setTabText(t.index, e.text);
            else
                tabs->setTabToolTip(t.index, e.text);
        }
        return;
    case EditorTextTarget::Kind::DockWindow:
        if (auto* dock = window->findChild<QDockWidget*>(t.id))
            dock->setWindowTitle(e.text);
        return;
    case EditorTextTarget::Kind::CommandBar:
        if (auto* bar = window->findChild<QToolBar*>(t.id))
            bar->setWindowTitle(e.text);
        return;
    }
}

using Binding = WindowTextBinding<EditorTexts, &applyEntry>;

} // namespace

namespace EditorTextsUi {

void apply(QWidget* window)
{
    Binding::apply(window);
}

} // namespace EditorTextsUi
