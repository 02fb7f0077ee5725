/*
 * Creates the send-history tables by running the HistorySql statements inside one
 * platform::Transaction per database, committing only once every statement has run, and recognises
 * each kind of database by the table names Database::tables reports.
 */
#include "main/send/HistorySchema.h"

#include "main/send/HistorySql.h"
#include "platform/Database.h"

using platform::Database;

namespace HistorySchema {

void createStats(const QSqlDatabase& db)
{
    platform::Transaction tx(db);
    Database::exec(db, HistorySql::CreateInvii);
    Database::exec(db, HistorySql::CreateInviiAllegati);
    Database::exec(db, HistorySql::CreateInviiAllegatiIndex);
    tx.commit();
}

void createDetail(const QSqlDatabase& db)
{
    platform::Transaction tx(db);
    Database::exec(db, HistorySql::CreateDetail);
    Database::exec(db, HistorySql::CreateDetailDestIndex);
    tx.commit();
}

bool isStats(const QSqlDatabase& db)
{
    const QStringList t = Database::tables(db);
    // Both tables must be present, so a file holding only tb_invii is not taken as a statistics
    // database.
    return t.contains(QStringLiteral("tb_invii")) && t.contains(QStringLiteral("tb_invii_allegati"));
}

bool isDetail(const QSqlDatabase& db)
{
    return Database::tables(db).contains(QStringLiteral("CN03_DETAIL"));
}

} // namespace HistorySchema
