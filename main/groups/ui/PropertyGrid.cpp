#include "main/groups/ui/PropertyGrid.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Editors of the value column by the item's kind.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        if (!item || index.column() != 1)
            return nullptr;
        switch (PropertyGrid::kind(item)) {
        case PropertyGrid::Kind::Text: {
            auto* e = new QLineEdit(parent);
            const QString mask = item->data(1, PropertyGrid::MaskRole).toString();
            if (!mask.isEmpty())
                e->setInputMask(mask + QStringLiteral(";_"));
            return e;
        }
        case PropertyGrid::Kind::Date: {
            auto* e = new QDateEdit(parent);
            e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            e->setMinimumDate(QDate(1111, 1, 1));
            e->setCalendarPopup(true);
            return e;
        }
        default:
            return nullptr;
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            const QDate v = m_grid->value(item).toDate();
            d->setDate(v.isValid() ? v : QDate::currentDate());
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            e->setText(m_grid->value(item).toString());
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        if (auto* d = qobject_cast<QDateEdit*>(editor))
            m_grid->editValue(item, d->date());
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            m_grid->editValue(item, e->text());
    }

private:
    PropertyGrid* m_grid;
};

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegate(new ValueDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 130);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_setting || column != 1 || kind(item) != Kind::Check)
            return;
        // A click on the check box is an edit of the item.
        const bool now = item->checkState(1) == Qt::Checked;
        bool cancel = false;
        emit afterEdit(item, now ? QStringLiteral("True") : QStringLiteral("False"), &cancel);
        if (cancel) {
            setValue(item, !now);
            return;
        }
        emit valueChanged(item);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { emit itemDoubleClicked(item); });
}

QTreeWidgetItem* PropertyGrid::addCategory(const QString& title)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, title);
    item->setData(0, NumberRole, m_next++);
    item->setData(0, KindRole, static_cast<int>(Kind::Category));
    item->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    item->setFont(0, f);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTreeWidgetItem* PropertyGrid::addItem(QTreeWidgetItem* category, Kind k, const QString& caption)
{
    auto* item = new QTreeWidgetItem(category);
    item->setText(0, caption);
    item->setData(0, NumberRole, m_next++);
    item->setData(0, KindRole, static_cast<int>(k));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (k == Kind::Check)
        f |= Qt::ItemIsUserCheckable;
    else
        f |= Qt::ItemIsEditable;
    m_setting = true;
    item->setFlags(f);
    if (k == Kind::Check)
        item->setCheckState(1, Qt::Unchecked);
    m_setting = false;
    return item;
}

int PropertyGrid::number(const QTreeWidgetItem* item)
{
    return item ? item->data(0, NumberRole).toInt() : -1;
}

PropertyGrid::Kind PropertyGrid::kind(const QTreeWidgetItem* item)
{
    return item ? static_cast<Kind>(item->data(0, KindRole).toInt()) : Kind::Category;
}

QTreeWidgetItem* PropertyGrid::findItem(const QString& caption) const
{
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid*>(this)); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

QStringList PropertyGrid::captions() const
{
    QStringList list;
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid*>(this)); *it; ++it)
        list << (*it)->text(0);
    return list;
}

QVariant PropertyGrid::value(const QTreeWidgetItem* item) const
{
    switch (kind(item)) {
    case Kind::Check:
        return item->checkState(1) == Qt::Checked;
    case Kind::Date:
        return item->data(1, Qt::UserRole).toDate();
    case Kind::Text:
        return item->text(1);
    default:
        return {};
    }
}

void PropertyGrid::setValue(QTreeWidgetItem* item, const QVariant& v)
{
    if (!item)
        return;
    m_setting = true;
    switch (kind(item)) {
    case Kind::Check:
        item->setCheckState(1, v.toBool() ? Qt::Checked : Qt::Unchecked);
        break;
    case Kind::Date: {
        const QDate d = v.toDate();
        item->setData(1, Qt::UserRole, d);
        item->setText(1, d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        break;
    }
    case Kind::Text:
        item->setText(1, v.toString());
        break;
    default:
        break;
    }
    m_setting = false;
}

void PropertyGrid::editValue(QTreeWidgetItem* item, const QVariant& v)
{
    if (!item || kind(item) == Kind::Category)
        return;
    bool cancel = false;
    const QString text = kind(item) == Kind::Check  ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                         : kind(item) == Kind::Date ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                    : v.toString();
    emit afterEdit(item, text, &cancel);
    if (cancel)
        return;
    setValue(item, v);
    emit valueChanged(item);
}
