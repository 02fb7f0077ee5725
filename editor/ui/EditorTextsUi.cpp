#include "editor/ui/EditorTextsUi.h"

#include "editor/EditorTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

namespace {

QList<QPointer<QWidget>>& windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void setCaption(QObject* target, const QString& text)
{
    if (auto* menu = qobject_cast<QMenu*>(target))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(target))
        group->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setWindowTitle(text);
}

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
            setCaption(o, e.text);
        return;
    case EditorTextTarget::Kind::Command:
        if (auto* a = window->findChild<QAction*>(t.id))
            a->setText(e.text);
        return;
    case EditorTextTarget::Kind::PopupMenu:
        if (auto* m = window->findChild<QMenu*>(t.id))
            m->setTitle(e.text);
        return;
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

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EditorTexts::setListener([](const EditorTexts::Entry& e) {
        for (const QPointer<QWidget>& w : windows())
            if (w && w->objectName() == e.target.window)
                applyEntry(w, e);
    });
}

} // namespace

namespace EditorTextsUi {

void apply(QWidget* window)
{
    if (!window)
        return;
    install();
    QList<QPointer<QWidget>>& list = windows();
    list.removeAll(QPointer<QWidget>());
    if (!list.contains(window))
        list.append(window);
    for (const EditorTexts::Entry& e : EditorTexts::textsOf(window->objectName()))
        applyEntry(window, e);
}

} // namespace EditorTextsUi
