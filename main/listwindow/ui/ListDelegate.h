#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Cell editor of a grid column that offers a drop-down list (the field and
// operator columns of the search conditions); the list is asked for each time
// an editor opens, so it follows the row being edited.
class ListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using ListFor = std::function<QStringList(int row, int column)>;
    ListDelegate(ListFor lists, QObject* parent = nullptr);

    // The list the cell's editor offers (empty: a plain text editor).
    QStringList itemsFor(const QModelIndex& index) const;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ListFor m_lists;
};
