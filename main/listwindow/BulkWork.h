#pragma once

#include <QSqlDatabase>
#include <QVariant>

// Set-based statements over up to millions of rows rewrite every index of
// tb_destinatari that holds the folder; with the default page cache most of
// those index pages are read and written again and again. While one lives,
// the connection gets a large page cache, given back afterwards.
class BulkWork
{
public:
    explicit BulkWork(const QSqlDatabase& db);
    ~BulkWork();
    BulkWork(const BulkWork&) = delete;
    BulkWork& operator=(const BulkWork&) = delete;

    static constexpr int CacheKiB = 256 * 1024;

private:
    QSqlDatabase m_db;
    QVariant m_previous;
};
