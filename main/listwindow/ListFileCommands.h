#pragma once

#include <QLocale>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The list database file commands: open another list, save a compacted copy,
// compact the open list, and the status text of the open list. The open list
// is never deleted or replaced before its successor is complete on disk.
namespace ListFileCommands {

enum class Format { Ok, OldVersion, NotAList };

// tb_destinatari, tb_gruppi and tb_subscribe present and tb_blocklist (the
// previous version's mark) absent; a file that is no database is NotAList.
Format checkFormat(const QString& path, QString* error = nullptr);

// Brings a list that passed the check up to the current schema (the 4.06
// columns and anything else missing); throws platform::DatabaseError.
using Upgrader = std::function<void(const QSqlDatabase&)>;

// Opening another list: checks the file, upgrades it on a connection of its
// own, then only switches the shared connection (connectionName) to it. On
// any failure the current list stays open and *error says why; format
// (when given) tells a refused file from a failure.
bool openList(const QString& path, const QString& connectionName, const Upgrader& upgrade, QString* error,
              Format* format = nullptr);

// Rewrites "pathDBase.dll" (UTF-16, two lines) atomically.
bool writePathFile(const QString& pathFile, const QString& listPath, QString* error);

// A compacted copy of the open list at target: written beside the target as
// target + ".tmp", then renamed over it in one step. The open list itself
// cannot be the target.
bool saveCompactedCopy(const QSqlDatabase& db, const QString& listPath, const QString& target, QString* error);

// The work file of compact: the list's file name with every ".mdb" made
// "_new.mdb", in the list's folder; a name without ".mdb" gets "_new.mdb"
// added, so the work file is never the list itself.
QString compactWorkPath(const QString& listPath);

// Compacts the open list in place: a compacted copy is written beside it,
// the connection closed, the copy renamed over the list and the connection
// reopened. On failure the list stays as it was and the connection open.
bool compact(const QString& connectionName, const QString& listPath, QString* error);

// Size of the file in megabytes (bytes / 1024 / 1024); -1 when missing.
double sizeMb(const QString& path);
// "DB: (<size with three decimals> Mb) <path>"; a negative size (a missing
// file) shows as 0.
QString statusText(const QString& path, double sizeMb, const QLocale& locale = QLocale());

} // namespace ListFileCommands
