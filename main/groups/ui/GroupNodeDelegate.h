#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws a groups-tree node from its markup (coloured runs) and edits its
// plain name in place. The typed name is handed to the rename handler; the
// node's texts are set by whoever handles it, never by the editor.
class GroupNodeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Roles of the node data.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;
    static constexpr int MarkupRole = Qt::UserRole + 2;

    explicit GroupNodeDelegate(QObject* parent = nullptr);

    void setRenameHandler(std::function<void(const QModelIndex&, const QString&)> handler)
    {
        m_rename = std::move(handler);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<void(const QModelIndex&, const QString&)> m_rename;
};
