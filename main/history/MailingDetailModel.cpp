/*
 * Table model over a DetailPager. load points the pager at a named connection, resets it, and caps
 * the row count at the int maximum. data fetches each cell on demand through valueAt and formats
 * it by column and role. The flag columns show only check states, dates use the locale's short
 * format, and coordinates show 10 significant digits. refreshValues drops the cached rows but
 * keeps the row count, and signals every cell as changed so views fetch them again.
 */
#include "main/history/MailingDetailModel.h"

#include "platform/Database.h"

#include <QDate>

MailingDetailModel::MailingDetailModel(QObject* parent) : QAbstractTableModel(parent)
{
    // One empty heading per column, so setHeading can assign any column by index.
    for (int c = 0; c < ColumnCount; ++c)
        m_headings << QString();
}

bool MailingDetailModel::load(const QString& connectionName)
{
    beginResetModel();
    m_pager.setConnectionName(connectionName);
    bool ok = true;
    try {
        const qint64 n = m_pager.reset();
        // A view counts rows in an int.
        m_rows = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
        m_error.clear();
    } catch (const platform::DatabaseError& e) {
        m_pager.clear();
        m_rows = 0;
        m_error = e.text();
        ok = false;
    }
    endResetModel();
    return ok;
}

void MailingDetailModel::clear()
{
    beginResetModel();
    m_pager.clear();
    m_rows = 0;
    m_error.clear();
    endResetModel();
}

void MailingDetailModel::refreshValues()
{
    m_pager.dropRows();
    // The guard avoids an index of row -1 on an empty model.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
}

void MailingDetailModel::setHeading(int column, const QString& text)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_headings[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant MailingDetailModel::valueAt(int row, Column column) const
{
    const DetailPager::Row* r = m_pager.row(row);
    // When the page cannot be read, the cell gets an invalid value.
    return r ? r->at(column) : QVariant();
}

int MailingDetailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MailingDetailModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailingDetailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int c = index.column();
    const bool flag = c == Fallita || c == Letta;
    // Flag columns answer only with a check state; their display text stays empty.
    if (role == Qt::CheckStateRole && flag) {
        const QVariant v = valueAt(index.row(), Column(c));
        return v.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    }
    // Editing gets the raw stored value, not the formatted text.
    if (role == Qt::EditRole)
        return valueAt(index.row(), Column(c));
    if (role != Qt::DisplayRole || flag)
        return {};
    const QVariant v = valueAt(index.row(), Column(c));
    // A null database value shows as empty text.
    if (v.isNull())
        return QString();
    switch (c) {
    case Data: {
        // A date that cannot be read is shown as stored.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? m_locale.toString(d, QLocale::ShortFormat) : v.toString();
    }
    case Ltd:
    case Lng:
        return m_locale.toString(v.toDouble(), 'g', 10);
    default:
        return v.toString();
    }
}

QVariant MailingDetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
