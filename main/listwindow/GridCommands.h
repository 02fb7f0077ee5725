#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// What the recipient grid's commands do to tb_destinatari. Each runs as one
// set-based statement (or a few) in one transaction; failures throw
// platform::DatabaseError and change nothing.
namespace GridCommands {

// The address a new recipient starts with.
inline const QString PlaceholderEmail = QStringLiteral("nuovo@destinatario.it");
inline const QString RestoredGroup = QStringLiteral("Restored Group");

// Creates a group under a parent and returns its id (the groups pane adds its
// node); the default inserts the row only.
using GroupCreator = std::function<qint64(const QString& name, qint64 parent)>;
qint64 insertGroup(const QSqlDatabase& db, const QString& name, qint64 parent);

// New recipient in the folder with the placeholder address; returns its id.
qint64 newRecipient(const QSqlDatabase& db, qint64 folder);
// A copy of the row (every field, sel and origin included); returns its id.
qint64 duplicate(const QSqlDatabase& db, qint64 id);
// The row to the recycle bin, its origin kept; in the bin itself the row is
// deleted for good.
void deleteOne(const QSqlDatabase& db, qint64 folder, const QString& folderName, qint64 id);
// The row to the block list, its origin kept.
void blockOne(const QSqlDatabase& db, qint64 folder, const QString& folderName, qint64 id);
// A bin or block-list row back to where it came from. Rows without origin
// go to one "Restored Group" under the root; rows whose group was deleted to
// a new group "Restored Group <n>", which the other rows of that old group
// follow. Returns the folder the row went to.
qint64 undo(const QSqlDatabase& db, qint64 id, const GroupCreator& createGroup = {});
// sel of every row of the folder (its subgroups untouched); returns rows changed.
qint64 setSelection(const QSqlDatabase& db, qint64 folder, bool selected);
// The whole folder to the bin (the bin itself is emptied for good).
qint64 emptyFolder(const QSqlDatabase& db, qint64 folder, const QString& folderName);
// The selected rows of the folder to the bin (deleted when it is the bin).
qint64 deleteSelected(const QSqlDatabase& db, qint64 folder, const QString& folderName);
// The selected rows of the folder to the block list.
qint64 blockSelected(const QSqlDatabase& db, qint64 folder, const QString& folderName);

} // namespace GridCommands
