/*
 * Turns each window-text entry into a change on the window it names. applyEntry finds the target
 * by objectName under the window and sets a title, caption, header or property, and skips any
 * target it cannot find. The binding pairs WindowTexts with applyEntry, and apply and install only
 * hand over to it.
 */
#include "main/language/ui/WindowTextsUi.h"

#include "common/ui/WindowTextBinding.h"
#include "common/ui/WindowTextWidgets.h"
#include "main/language/WindowTexts.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDockWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Sets a horizontal header text on a table widget, a tree widget or any other item view's model; a
// column past the last one is ignored, so a text never adds a column.
void setHeader(QObject* grid, int column, const QString& text)
{
    if (auto* table = qobject_cast<QTableWidget*>(grid)) {
        if (column >= table->columnCount())
            return;
        // A table widget may have no header item yet for the column, so one is made then.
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
            WindowTextWidgets::setCaption(o, e.text);
        return;
    case WindowTextTarget::Kind::GridHeader:
        if (QObject* o = window->findChild<QObject*>(t.object))
            setHeader(o, t.column, e.text);
        return;
    case WindowTextTarget::Kind::Command:
    case WindowTextTarget::Kind::PopupMenu: {
        // The host only narrows the search: with no object named HOST, the id is looked for
        // anywhere in the window.
        QObject* host = WindowTextWidgets::findNamed(window, t.object);
        if (!host)
            host = window;
        if (QObject* o = host->findChild<QObject*>(t.id))
            WindowTextWidgets::setCaption(o, e.text);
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

using Binding = WindowTextBinding<WindowTexts, &applyEntry>;

} // namespace

namespace WindowTextsUi {

void apply(QWidget* window)
{
    Binding::apply(window);
}

void install()
{
    Binding::install();
}

} // namespace WindowTextsUi
