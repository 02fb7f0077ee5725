/*
 * Pages through the detail table by keyset anchors. reset counts the rows and seeds page 0 with
 * the smallest qint64. page() serves from the hash cache or queries from the greatest known anchor
 * at or before the page, using OFFSET for the pages in between. Each read records anchors for that
 * page and, when it is full, for the next. The least recently used page is evicted. row and range
 * map row indices onto pages; until reset has run, page() finds no anchors and gives nullptr.
 */
#include "main/history/DetailPager.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"

using platform::Database;

DetailPager::DetailPager(int pageSize, int maxCachedPages) : m_pageSize(pageSize), m_maxPages(maxCachedPages) {}

qint64 DetailPager::reset()
{
    clear();
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_rows = Database::scalar(db, HistoryQueries::DetailCount).toLongLong();
    // The smallest qint64 makes CN03_ID >= ? match every row, so page 0 starts at the first row.
    m_anchors.insert(0, std::numeric_limits<qint64>::min());
    return m_rows;
}

void DetailPager::dropRows()
{
    // Anchors survive, so later reads still start from known ids.
    m_pages.clear();
}

void DetailPager::clear()
{
    m_pages.clear();
    m_anchors.clear();
    m_rows = 0;
    m_error.clear();
}

const DetailPager::Page* DetailPager::page(qint64 p)
{
    auto it = m_pages.find(p);
    if (it != m_pages.end()) {
        it->used = ++m_tick;
        return &*it;
    }
    if (m_anchors.isEmpty())
        return nullptr;
    // upperBound gives the first anchor after p, and stepping back gives the greatest at or before
    // it; with anchors 0 and 5, page 7 starts at anchor 5 and skips 2 × 256 = 512 rows.
    auto anchor = m_anchors.upperBound(p);
    --anchor; // page 0 is always an anchor
    Page fresh;
    try {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q = Database::exec(db, HistoryQueries::DetailPage,
                                     {anchor.value(), m_pageSize, (p - anchor.key()) * qint64(m_pageSize)});
        while (q.next()) {
            Row r(ColumnCount);
            for (int c = 0; c < ColumnCount; ++c)
                r[c] = q.value(c);
            fresh.rows.append(r);
        }
    } catch (const platform::DatabaseError& e) {
        m_error = e.text();
        return nullptr;
    }
    if (!fresh.rows.isEmpty()) {
        // The next page's anchor is the last id plus one, set only when the page is full; a short
        // page is the end.
        m_anchors.insert(p, fresh.rows.first().at(0).toLongLong());
        if (fresh.rows.size() == m_pageSize)
            m_anchors.insert(p + 1, fresh.rows.last().at(0).toLongLong() + 1);
    }
    // A linear scan for the smallest tick finds the least recently used page.
    if (m_pages.size() >= m_maxPages) {
        auto oldest = m_pages.begin();
        for (auto i = m_pages.begin(); i != m_pages.end(); ++i)
            if (i->used < oldest->used)
                oldest = i;
        m_pages.erase(oldest);
    }
    fresh.used = ++m_tick;
    return &*m_pages.insert(p, std::move(fresh));
}

const DetailPager::Row* DetailPager::row(qint64 index)
{
    if (index < 0 || index >= m_rows)
        return nullptr;
    // Index 600 with 256 rows per page is page 2, row 88 within it.
    const Page* pg = page(index / m_pageSize);
    const qint64 at = index % m_pageSize;
    // The last page can hold fewer rows than the count suggests.
    if (!pg || at >= pg->rows.size())
        return nullptr;
    return &pg->rows.at(at);
}

QVector<DetailPager::Row> DetailPager::range(qint64 first, int count)
{
    QVector<Row> out;
    out.reserve(count);
    // Each row is copied at once, because the next row() call can insert into the page hash or
    // evict the page.
    for (qint64 i = first; i < first + count && i < m_rows; ++i) {
        const Row* r = row(i);
        if (!r)
            break;
        out.append(*r);
    }
    return out;
}
