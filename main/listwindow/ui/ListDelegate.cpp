/*
 * Edits a cell with a combo box when the lists callback gives items for that cell, and with the
 * default editor otherwise. Choosing an entry commits it and closes the editor at once.
 * setEditorData selects the cell's current text, and setModelData writes the chosen text back to
 * the model.
 */
#include "main/listwindow/ui/ListDelegate.h"

#include <QComboBox>

ListDelegate::ListDelegate(ListFor lists, QObject* parent) : QStyledItemDelegate(parent), m_lists(std::move(lists)) {}

QStringList ListDelegate::itemsFor(const QModelIndex& index) const
{
    // With no callback or an invalid index, the list is empty, so the default editor is used.
    return m_lists && index.isValid() ? m_lists(index.row(), index.column()) : QStringList();
}

QWidget* ListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStringList items = itemsFor(index);
    if (items.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->addItems(items);
    // commitData is emitted before closeEditor so the value is written while the box still exists.
    // activated fires even when the same entry is chosen again.
    connect(box, &QComboBox::activated, this, [this, box] {
        emit const_cast<ListDelegate*>(this)->commitData(box);
        emit const_cast<ListDelegate*>(this)->closeEditor(box);
    });
    return box;
}

void ListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int i = box->findText(index.data().toString());
        // Text that is not in the list selects the first entry, so committing without making a
        // choice writes that first entry.
        box->setCurrentIndex(i < 0 ? 0 : i);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
