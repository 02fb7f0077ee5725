#include "main/language/ui/WindowTextsUi.h"

#include "main/language/WindowTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

QList<QPointer<QWidget>>& windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

QObject* findNamed(QObject* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject*>(name);
}

void setCaption(QObject* target, const QString& text)
{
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

void setHeader(QObject* grid, int column, const QString& text)
{
    if (auto* table = qobject_cast<QTableWidget*>(grid)) {
        if (column >= table->columnCount())
            return;
        if (QTableWidgetItem* item = table->horizontalHeaderItem(column))
            item->setText(text);
        else
            table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(grid)) {
        if (column < tree->columnCount())
            tree->headerItem()->setText(column, text);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(grid)) {
        if (QAbstractItemModel* model = view->model(); model && column < model->columnCount())
            model->setHeaderData(column, Qt::Horizontal, text);
    }
}

void applyEntry(QWidget* window, const WindowTexts::Entry& e)
{
    const WindowTextTarget& t = e.target;
    switch (t.kind) {
    case WindowTextTarget::Kind::WindowCaption:
        window->setWindowTitle(e.text);
        return;
    case WindowTextTarget::Kind::Caption:
        if (QObject* o = window->findChild<QObject*>(t.object))
            setCaption(o, e.text);
        return;
    case WindowTextTarget::Kind::GridHeader:
        if (QObject* o = window->findChild<QObject*>(t.object))
            setHeader(o, t.column, e.text);
        return;
    case WindowTextTarget::Kind::Command:
    case WindowTextTarget::Kind::PopupMenu: {
        QObject* host = findNamed(window, t.object);
        if (!host)
            host = window;
        if (QObject* o = host->findChild<QObject*>(t.id))
            setCaption(o, e.text);
        return;
    }
    case WindowTextTarget::Kind::DockWindow:
        if (auto* dock = window->findChild<QDockWidget*>(t.id))
            dock->setWindowTitle(e.text);
        return;
    case WindowTextTarget::Kind::Property:
        if (QObject* o = window->findChild<QObject*>(t.object))
            o->setProperty(t.property.toLatin1().constData(), e.text);
        return;
    }
}

} // namespace

namespace WindowTextsUi {

void apply(QWidget* window)
{
    if (!window)
        return;
    install();
    QList<QPointer<QWidget>>& list = windows();
    list.removeAll(QPointer<QWidget>());
    if (!list.contains(window))
        list.append(window);
    for (const WindowTexts::Entry& e : WindowTexts::textsOf(window->objectName()))
        applyEntry(window, e);
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    WindowTexts::setListener([](const WindowTexts::Entry& e) {
        for (const QPointer<QWidget>& w : windows()) {
            if (w && w->objectName() == e.target.window)
                applyEntry(w, e);
        }
    });
}

} // namespace WindowTextsUi
