#pragma once

#include <QSqlDatabase>

// Tables of the send history. The statistics database ("pmr_historystats.mdb")
// holds one row per mailing and one per attachment of a mailing; every mailing
// has a detail database of its own ("History/<id>.mdb") with one row per
// recipient attempted. Both functions create what is missing (tables,
// indexes, columns added later) in one transaction and leave existing rows
// alone, so they are safe to call at every open. Failures throw
// platform::DatabaseError.
namespace HistorySchema {

// tb_invii and tb_invii_allegati.
void createStats(const QSqlDatabase& db);
// CN03_DETAIL.
void createDetail(const QSqlDatabase& db);
// Page size of a new detail database: the send engine commits one or two
// rows per message, and every commit writes whole pages.
constexpr int DetailPageSize = 4096;

// True when the database holds the tables createStats / createDetail make.
bool isStats(const QSqlDatabase& db);
bool isDetail(const QSqlDatabase& db);

} // namespace HistorySchema
