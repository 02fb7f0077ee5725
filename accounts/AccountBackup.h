#pragma once

#include <QString>

// Backup and restore of the account database. A backup is a consistent copy
// made with SQLite's backup API while the database stays in use, written
// beside the chosen file and renamed over it. A restore first checks that the
// chosen file is an account database of this program, then copies it into
// the account database in one write transaction, so a failure at any point
// leaves the current accounts as they were (and so does a file that is no
// account database).
namespace AccountBackup {

struct Result
{
    bool ok = false;
    QString error; // what went wrong, for the user (never a password)
};

// Copies the database file accountFile to target, replacing target.
Result backup(const QString& accountFile, const QString& target);

// Whether file is an account database this program can use: an intact
// SQLite file with the three account tables and their columns.
Result check(const QString& file);

// Replaces the content of accountFile with that of source, after check().
Result restore(const QString& accountFile, const QString& source);

} // namespace AccountBackup
