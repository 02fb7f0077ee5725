/*
 * Holds every mailing row of the statistics database in memory and shows it in a Qt table view.
 * reload() runs the mailings query, copies all ColumnCount values of each row and swaps them in
 * with a model reset. data() formats dates, times and counts through the locale given to
 * setLocale(), while valueAt() and idAt() hand out the stored values. Headings come from
 * setHeadings() and leave the Id column blank.
 */
#include "main/history/MailingHistoryModel.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"

#include <QDate>
#include <QTime>

MailingHistoryModel::MailingHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void MailingHistoryModel::setHeadings(const QStringList& headings)
{
    m_headings = headings;
    // Tells attached views to repaint every horizontal heading, Id included, even though the list
    // covers only the shown columns.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

bool MailingHistoryModel::reload(const QSqlDatabase& stats)
{
    // Rows are gathered into a local vector first, so a query that throws midway leaves m_rows and
    // the views untouched.
    QVector<QVector<QVariant>> rows;
    try {
        QSqlQuery q = platform::Database::exec(stats, HistoryQueries::Mailings);
        while (q.next()) {
            QVector<QVariant> row(ColumnCount);
            for (int c = 0; c < ColumnCount; ++c)
                row[c] = q.value(c);
            rows.append(row);
        }
    } catch (const platform::DatabaseError& e) {
        m_error = e.text();
        return false;
    }
    // The reset brackets the swap so that views drop their indexes before the row count changes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    m_error.clear();
    return true;
}

qint64 MailingHistoryModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).at(Id).toLongLong() : 0;
}

QVariant MailingHistoryModel::valueAt(int row, Column column) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).at(column) : QVariant();
}

int MailingHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MailingHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailingHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant v = m_rows.at(index.row()).at(index.column());
    // Alignment is answered before any other role check, for every count column from DaSpedire to
    // Lette, whatever the cell holds.
    if (role == Qt::TextAlignmentRole && index.column() >= DaSpedire)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    switch (index.column()) {
    case DataIni:
    case DataEnd: {
        // Only the first ten characters, the yyyy-MM-dd part, are parsed, so a stored value with a
        // time appended still shows as a short local date; unparsable text is shown as stored.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? m_locale.toString(d, QLocale::ShortFormat) : v.toString();
    }
    case OraIni:
    case OraEnd: {
        const QTime t = QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
        return t.isValid() ? m_locale.toString(t, QStringLiteral("HH:mm:ss")) : v.toString();
    }
    case DaSpedire:
    case Inviate:
    case Fallite:
    case Rimaste:
    case Lette:
        // Counts get the locale's digit grouping, e.g. 12345 becomes 12,345 under an English
        // locale.
        return m_locale.toString(v.toLongLong());
    default:
        return v.toString();
    }
}

QVariant MailingHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Id)
        return QString();
    // m_headings starts at DataIni, so section 1 reads entry 0; a missing entry gives an empty
    // heading.
    return m_headings.value(section - 1);
}
