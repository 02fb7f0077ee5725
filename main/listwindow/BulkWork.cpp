#include "main/listwindow/BulkWork.h"

#include "platform/Database.h"

BulkWork::BulkWork(const QSqlDatabase& db) : m_db(db)
{
    try {
        m_previous = platform::Database::scalar(m_db, QStringLiteral("PRAGMA cache_size"));
        platform::Database::exec(m_db, QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB));
    } catch (const platform::DatabaseError&) {
        m_previous = QVariant();
    }
}

BulkWork::~BulkWork()
{
    if (!m_previous.isValid())
        return;
    try {
        platform::Database::exec(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()));
        platform::Database::exec(m_db, QStringLiteral("PRAGMA shrink_memory"));
    } catch (const platform::DatabaseError&) {
    }
}
