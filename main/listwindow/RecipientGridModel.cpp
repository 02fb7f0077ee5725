/*
 * Serves the recipient grid from the list database a page at a time: reload() counts the rows of
 * the scope (a folder, or a search, plus the grid filter) and reads the first page, and page()
 * reads further pages on demand into a small cache that drops the least recently used page.
 * fetch() starts each page from the nearest page already read, bounded by that page's first sort
 * value and id, so a deep page needs only a short OFFSET. setFolder, setSearch and setSort only
 * change state and take effect at the next reload; edits go through CellEdit and patch the cached
 * row.
 */
#include "main/listwindow/RecipientGridModel.h"

#include "main/listwindow/CellEdit.h"
#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/ListColumns.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using platform::Database;

RecipientGridModel::RecipientGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecipientGridModel::setColumns(const QStringList& keys)
{
    // Only known column names are kept, once each, since they go into the SQL text; id is added in
    // front when missing because idAt, rowOf and the page anchors need it.
    beginResetModel();
    m_keys.clear();
    for (const QString& k : keys) {
        if (ListColumns::isKnown(k) && !m_keys.contains(k))
            m_keys << k;
    }
    if (!m_keys.contains(QStringLiteral("id")))
        m_keys.prepend(QStringLiteral("id"));
    // Column positions change, so cached rows, anchors and captions all refer to the old layout
    // and are dropped.
    m_pages.clear();
    m_anchors.clear();
    m_captions.clear();
    endResetModel();
}

void RecipientGridModel::setFolder(qint64 folder)
{
    m_folder = folder;
    m_search = false;
    m_searchFilter = SqlFilter();
}

void RecipientGridModel::setSearch(const SqlFilter& search)
{
    m_search = true;
    m_searchFilter = search;
    // A search always starts in id order, ascending.
    m_sortKey = QStringLiteral("id");
    m_ascending = true;
}

void RecipientGridModel::setSort(const QString& key, bool ascending)
{
    // The key is put into the SQL text, so an unknown name is ignored and the previous sort stays.
    if (!ListColumns::isKnown(key))
        return;
    m_sortKey = key;
    m_ascending = ascending;
}

void RecipientGridModel::where(QString* sql, QVariantList* values) const
{
    // The search fragment and the grid filter are appended directly after the scope, and their
    // bound values follow the scope's in the same order.
    if (m_search) {
        *sql = ListWindowSql::SearchScope + m_searchFilter.sql;
        *values = m_searchFilter.values;
    } else {
        *sql = ListWindowSql::FolderScope;
        *values = {m_folder};
    }
    *sql += m_filter.sql;
    *values += m_filter.values;
}

QString RecipientGridModel::orderBy() const
{
    const QString dir = m_ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (m_sortKey == QLatin1String("id"))
        return QStringLiteral("id") + dir;
    // A filter that leaves few rows is applied first (on the index that holds
    // its column) and only its rows are sorted; walking the sort index would
    // read every row of the folder to test it.
    const bool filterFirst = !m_filter.isEmpty() && m_rows <= FilterFirstRows;
    // The unary "+" keeps SQLite from walking the sort column's index; ties are broken by id in
    // the same direction so the order is total, which the page anchors rely on.
    return (filterFirst ? QStringLiteral("+") : QString()) + m_sortKey + dir + QStringLiteral(", id") + dir;
}

void RecipientGridModel::clear()
{
    beginResetModel();
    m_rows = 0;
    m_pages.clear();
    m_anchors.clear();
    endResetModel();
}

bool RecipientGridModel::reload()
{
    beginResetModel();
    m_pages.clear();
    m_anchors.clear();
    m_rows = 0;
    m_error.clear();
    QString sql;
    QVariantList values;
    where(&sql, &values);
    bool ok = true;
    try {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // The count is taken before the first page is fetched, since orderBy() reads m_rows to
        // decide whether the filter goes first.
        m_rows = Database::scalar(db, ListWindowSql::GridCount.arg(sql), values).toLongLong();
        Page first;
        if (m_rows > 0 && fetch(0, &first))
            m_pages.insert(0, first);
    } catch (const platform::DatabaseError& e) {
        m_error = e.text();
        m_rows = 0;
        ok = false;
    }
    endResetModel();
    // Emitted after the reset, so views already show the empty grid when the failure arrives.
    if (!ok)
        emit queryFailed(m_error);
    return ok;
}

bool RecipientGridModel::fetch(int p, Page* out) const
{
    // Nearest page already read at or before p: its first row starts the range.
    int anchorPage = -1;
    QPair<QVariant, qint64> anchor;
    // upperBound gives the first anchor after p; stepping back gives the last anchor at or before
    // p, e.g. anchors at 0 and 40 with p = 42 give anchor page 40.
    auto it = m_anchors.upperBound(p);
    if (it != m_anchors.begin()) {
        --it;
        anchorPage = it.key();
        anchor = it.value();
    }
    QString sql;
    QVariantList values;
    where(&sql, &values);
    if (anchorPage >= 0) {
        const bool byId = m_sortKey == QLatin1String("id");
        const QString c = m_sortKey;
        if (byId) {
            sql += m_ascending ? QStringLiteral(" AND id >= ?") : QStringLiteral(" AND id <= ?");
            values << anchor.second;
        } else if (anchor.first.isNull()) {
            if (m_ascending) {
                sql += QStringLiteral(" AND ((%1 IS NULL AND id >= ?) OR %1 IS NOT NULL)").arg(c);
            } else {
                sql += QStringLiteral(" AND %1 IS NULL AND id <= ?").arg(c);
            }
            values << anchor.second;
        } else {
            // Row-value comparison bounds the page at the anchor's (value, id); descending also
            // keeps the NULL rows that follow all values.
            if (m_ascending)
                sql += QStringLiteral(" AND (%1, id) >= (?, ?)").arg(c);
            else
                sql += QStringLiteral(" AND ((%1, id) <= (?, ?) OR %1 IS NULL)").arg(c);
            values << anchor.first << anchor.second;
        }
    }
    // Only the distance from the anchor page is skipped, e.g. page 42 read from anchor 40 skips 2
    // * PageSize rows.
    const qint64 offset = static_cast<qint64>(p - (anchorPage < 0 ? 0 : anchorPage)) * PageSize;
    values << PageSize << offset;
    // The sort column is read once more after the grid columns, at index n, so the page's first
    // row can record its sort value as the anchor.
    const QString cols = m_keys.join(QStringLiteral(", ")) + QStringLiteral(", ") + m_sortKey;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q = Database::exec(db, ListWindowSql::GridPage.arg(cols, sql, orderBy()), values);
    const int n = static_cast<int>(m_keys.size());
    const int idCol = static_cast<int>(m_keys.indexOf(QStringLiteral("id")));
    out->rows.clear();
    out->rows.reserve(PageSize);
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        // Only the first row of a page records an anchor; an empty page leaves none.
        if (out->rows.isEmpty())
            m_anchors.insert(p, qMakePair(q.value(n), r.at(idCol).toLongLong()));
        out->rows.push_back(std::move(r));
    }
    return true;
}

const RecipientGridModel::Page* RecipientGridModel::page(int p) const
{
    auto it = m_pages.find(p);
    if (it == m_pages.end()) {
        Page pg;
        try {
            fetch(p, &pg);
        } catch (const platform::DatabaseError&) {
            return nullptr;
        }
        // When the cache is full, the page with the smallest use tick is dropped before the new
        // one is added; its anchor stays.
        if (m_pages.size() >= MaxCachedPages) {
            auto oldest = m_pages.begin();
            for (auto i = m_pages.begin(); i != m_pages.end(); ++i) {
                if (i->used < oldest->used)
                    oldest = i;
            }
            m_pages.erase(oldest);
        }
        it = m_pages.insert(p, pg);
    }
    // Every access stamps the page with a rising tick, the age used for eviction; the pointer
    // returned is meant for immediate use, since a later page() call can drop the page.
    it->used = ++m_tick;
    return &it.value();
}

qint64 RecipientGridModel::idAt(int row) const
{
    return valueAt(row, QStringLiteral("id")).toLongLong();
}

int RecipientGridModel::rowOf(qint64 id) const
{
    // Ids start at 1, so zero or a negative id is never a row.
    if (id <= 0)
        return -1;
    QString sql;
    QVariantList values;
    where(&sql, &values);
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    try {
        // The row must be in the scope at all.
        QVariantList inScope = values;
        inScope << id;
        // The single-row query both proves the id lies in the scope and reads its sort value,
        // which the count below needs.
        QSqlQuery q = Database::exec(
            db,
            ListWindowSql::GridPage.arg(m_sortKey, QStringLiteral("(") + sql + QStringLiteral(") AND id = ?"),
                                        QStringLiteral("id")),
            inScope << 1 << 0);
        if (!q.next())
            return -1;
        const QVariant v = q.value(0);
        // Rows before it in the grid's order (NULLs first ascending, last
        // descending, ties by id in the same direction).
        QString before;
        QVariantList more;
        const QString c = m_sortKey;
        if (c == QLatin1String("id")) {
            before = m_ascending ? QStringLiteral("id < ?") : QStringLiteral("id > ?");
            more << id;
        } else if (v.isNull()) {
            before = m_ascending ? QStringLiteral("%1 IS NULL AND id < ?").arg(c)
                                 : QStringLiteral("(%1 IS NOT NULL OR id > ?)").arg(c);
            more << id;
        } else {
            before = m_ascending ? QStringLiteral("(%1 IS NULL OR (%1, id) < (?, ?))").arg(c)
                                 : QStringLiteral("(%1, id) > (?, ?)").arg(c);
            more << v << id;
        }
        // The number of rows ahead of it in grid order is its row index, e.g. three rows ahead put
        // it at row 3.
        const qint64 n =
            Database::scalar(
                db, ListWindowSql::GridCount.arg(QStringLiteral("(") + sql + QStringLiteral(") AND ") + before),
                values + more)
                .toLongLong();
        return static_cast<int>(n);
    } catch (const platform::DatabaseError&) {
        return -1;
    }
}

QVariant RecipientGridModel::valueAt(int row, const QString& key) const
{
    const int c = columnOf(key);
    if (row < 0 || row >= m_rows || c < 0)
        return {};
    // A row lives on page row / PageSize at slot row % PageSize; a short or unreadable page gives
    // an empty value.
    const Page* pg = page(row / PageSize);
    if (!pg || row % PageSize >= pg->rows.size())
        return {};
    return pg->rows.at(row % PageSize).at(c);
}

int RecipientGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows);
}

int RecipientGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

QVariant RecipientGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString key = m_keys.value(index.column());
    const ListColumns::Kind kind = ListColumns::kind(key);
    if (role == Qt::CheckStateRole) {
        if (kind != ListColumns::Kind::YesNo)
            return {};
        return valueAt(index.row(), key).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = valueAt(index.row(), key);
    // A YesNo cell shows only its check box: no display text, and 0 or 1 when edited.
    if (kind == ListColumns::Kind::YesNo)
        return role == Qt::EditRole ? QVariant(v.toInt() != 0 ? 1 : 0) : QVariant();
    if (v.isNull())
        return QString();
    if (kind == ListColumns::Kind::Date)
        return DateTimeInput::showDate(v.toString(), m_locale);
    if (kind == ListColumns::Kind::Time)
        return DateTimeInput::showTime(v.toString());
    return v.toString();
}

QVariant RecipientGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_keys.size())
        return m_captions.value(section, m_keys.at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecipientGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_keys.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_captions.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags RecipientGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const ListColumns::Kind kind = ListColumns::kind(m_keys.value(index.column()));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // YesNo cells change through their check box, not the editor; Text, Date and Time are
    // editable; every other kind is read-only.
    if (kind == ListColumns::Kind::YesNo)
        return f | Qt::ItemIsUserCheckable;
    if (kind == ListColumns::Kind::Text || kind == ListColumns::Kind::Date || kind == ListColumns::Kind::Time)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecipientGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows)
        return false;
    const QString key = m_keys.value(index.column());
    QString text;
    if (role == Qt::CheckStateRole)
        text = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    else if (role == Qt::EditRole)
        text = value.toString();
    else
        return false;
    const CellEdit::Value v = CellEdit::valueFor(key, text, m_locale);
    // A column that cannot be edited is refused silently; any other refusal is reported through
    // cellRefused with the outcome's number.
    if (v.outcome == CellEdit::Outcome::NotEditable)
        return false;
    if (v.outcome != CellEdit::Outcome::Written) {
        emit cellRefused(key, static_cast<int>(v.outcome));
        return false;
    }
    const qint64 id = idAt(index.row());
    try {
        CellEdit::write(QSqlDatabase::database(m_connection, false), id, key, v.value);
    } catch (const platform::DatabaseError& e) {
        m_error = e.text();
        emit queryFailed(m_error);
        emit cellWriteFailed(m_error);
        return false;
    }
    // The cached copy is patched so the grid shows the new value without a reload; the row keeps
    // its place until the next reload.
    const int p = index.row() / PageSize;
    auto it = m_pages.find(p);
    if (it != m_pages.end() && index.row() % PageSize < it->rows.size())
        it->rows[index.row() % PageSize][index.column()] = v.value;
    emit dataChanged(index, index);
    emit cellWritten(id, key);
    return true;
}

void RecipientGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_keys.size())
        return;
    // setSort ignores an unknown key, but the reload runs anyway.
    setSort(m_keys.at(column), order == Qt::AscendingOrder);
    reload();
}
