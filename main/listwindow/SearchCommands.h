#pragma once

#include "main/listwindow/SqlFilter.h"

#include <QSqlDatabase>
#include <QString>

// What the search panel's commands do to the rows a search found (folders 0
// and up that match the fragment, the root list included). Each is one
// statement in one transaction and returns the true number of rows changed;
// failures throw platform::DatabaseError.
namespace SearchCommands {

// Number of rows the fragment finds.
qint64 count(const QSqlDatabase& db, const SqlFilter& filter);
// sel of every found row.
qint64 setSelection(const QSqlDatabase& db, const SqlFilter& filter, bool selected);
// One found row to the bin (-1) or the block list (-2), its origin kept;
// rootName names the root list in the origin.
qint64 moveOne(const QSqlDatabase& db, qint64 id, qint64 target, const QString& rootName);
// Every found row (or only the selected ones) to the bin or the block list.
qint64 moveFound(const QSqlDatabase& db, const SqlFilter& filter, qint64 target, bool onlySelected,
                 const QString& rootName);

} // namespace SearchCommands
