#pragma once

#include <QList>
#include <QString>

// Backup and restore of a whole database file. A backup is a consistent copy
// made with SQLite's backup API while the database stays in use, written
// beside the chosen file and renamed over it. A restore first checks that the
// chosen file is an intact database with the expected tables, then copies it
// into the live database in one write transaction, so a failure at any point
// (or a file of another kind) leaves the current content as it was.
namespace platform::DatabaseBackup {

struct Result
{
    bool ok = false;
    QString error; // what went wrong, for the user (never a password)
};

// A table the file must hold, with at least the columns of its CREATE statement.
struct Table
{
    QString name;
    QString createSql;
};

// Copies the database file to target, replacing target.
Result backup(const QString& databaseFile, const QString& target);

// Whether file is an intact SQLite database holding the tables. kind names
// the expected database in the error ("an account database").
Result check(const QString& file, const QList<Table>& tables, const QString& kind);

// Replaces the content of databaseFile with that of source, after check().
Result restore(const QString& databaseFile, const QString& source, const QList<Table>& tables, const QString& kind);

} // namespace platform::DatabaseBackup
