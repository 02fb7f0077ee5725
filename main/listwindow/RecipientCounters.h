#pragma once

#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>

// Recipient counts of the list database. Every count is one query on the
// (id_grp, sel) index; nothing is cached. Failures throw
// platform::DatabaseError unless said otherwise.
namespace RecipientCounters {

struct Counts
{
    qint64 total = 0;
    qint64 selected = 0;
};

// All recipients (folders 0 and up) and the selected ones among them:
// TOT_DEST and TOT_SEL.
Counts statusTotals(const QSqlDatabase& db);
// One folder (any number, also a fixed folder's).
Counts folderCounts(const QSqlDatabase& db, qint64 folder);
// Every folder at once, by folder number (one grouped query).
QHash<qint64, Counts> allFolderCounts(const QSqlDatabase& db);
// "total|selected" of one folder; empty text when the count fails.
QString ConteggiaDestinatatiGruppo(const QSqlDatabase& db, qint64 folder);

qint64 TotalCestino(const QSqlDatabase& db);
qint64 TotalBlockList(const QSqlDatabase& db);
qint64 TotalSubscribe(const QSqlDatabase& db);

// A count with the locale's digit grouping and no decimals.
QString formatCount(qint64 n, const QLocale& locale = QLocale());

} // namespace RecipientCounters
