#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Small questions about a list database and the recipient grid's SELECT list.
namespace SqlRoutines {

// Highest id of a table of the list database (tb_destinatari, tb_gruppi,
// tb_subscribe); 0 with *error set when the table is empty or unknown or the
// query fails.
qint64 GetLastID(const QSqlDatabase& db, const QString& table, QString* error = nullptr);

// Whether the database file at path holds the table. Opens the file
// read-only on a connection of its own and closes it. A file that is not a
// database gives false and the reason in *error.
bool TableExists(const QString& path, const QString& table, QString* error = nullptr);

// Whether the address stands in the block list (folder -2), compared as the
// column compares (without letter case). An empty address never matches.
bool Presente_in_BlockList(const QSqlDatabase& db, const QString& email, QString* error = nullptr);

// "SELECT <the grid layout's columns> FROM tb_destinatari " from the layout
// file; the keys in *keys (position 1 first). Empty text and *error when the
// file is missing or names columns the list does not have.
QString SELECT_TUTTI_CAMPI(const QString& layoutPath, QStringList* keys = nullptr, QString* error = nullptr);

} // namespace SqlRoutines
