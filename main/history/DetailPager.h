#pragma once

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

// Reads the rows of a mailing's detail table (CN03_DETAIL, in CN03_ID order)
// page by page: a page is found from the nearest page already read (keyset on
// CN03_ID), so reading on from where the last page ended never re-reads what
// came before. Only a bounded number of pages stays in memory.
class DetailPager
{
public:
    using Row = QVector<QVariant>; // the 18 detail columns
    static constexpr int ColumnCount = 18;

    explicit DetailPager(int pageSize = 256, int maxCachedPages = 64);

    // The connection is looked up by name at every query.
    void setConnectionName(const QString& name) { m_connection = name; }
    QString connectionName() const { return m_connection; }

    // Counts the rows and forgets every page. Throws platform::DatabaseError.
    qint64 reset();
    // Forgets the cached rows (their values changed), keeping where pages begin.
    void dropRows();
    void clear();

    qint64 rows() const { return m_rows; }
    int pageSize() const { return m_pageSize; }
    // The row (nullptr past the end or when its page cannot be read; the
    // reason is in lastError()).
    const Row* row(qint64 index);
    // count rows from the given one on, in order (fewer at the end).
    QVector<Row> range(qint64 first, int count);
    QString lastError() const { return m_error; }
    int cachedPages() const { return int(m_pages.size()); }

private:
    struct Page
    {
        QVector<Row> rows;
        quint64 used = 0;
    };
    const Page* page(qint64 p);

    QString m_connection;
    int m_pageSize;
    int m_maxPages;
    qint64 m_rows = 0;
    QHash<qint64, Page> m_pages;
    QMap<qint64, qint64> m_anchors; // page -> its first CN03_ID
    quint64 m_tick = 0;
    QString m_error;
};
