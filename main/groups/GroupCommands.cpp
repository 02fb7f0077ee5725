/*
 * Implements the groups pane's database commands as free functions over a QSqlDatabase. Each
 * command opens its own Transaction and commits only on success, so an early return stores
 * nothing. Folder numbers follow one rule throughout: 0 is the root list, and any positive number
 * must name an existing group. The bulk commands also hold a BulkWork while they run. split stages
 * the distinct field values in a helper table before it creates groups and moves rows.
 */
#include "main/groups/GroupCommands.h"

#include "main/groups/GroupTree.h"
#include "main/groups/GroupsSql.h"
#include "main/listwindow/BulkWork.h"
#include "main/listwindow/RecipientCounters.h"
#include "platform/Database.h"

#include <QSqlQuery>

using platform::Database;
using platform::Transaction;

namespace GroupCommands {

namespace {

bool groupExists(const QSqlDatabase& db, qint64 id)
{
    // An id of zero or below is refused without a query.
    return id > 0 && Database::scalar(db, GroupsSql::GroupExists, {id}).toLongLong() > 0;
}

bool folderExists(const QSqlDatabase& db, qint64 folder)
{
    // 0, the root list, needs no lookup.
    return folder == 0 || groupExists(db, folder);
}

qint64 insert(const QSqlDatabase& db, const QString& name, qint64 parent)
{
    return Database::exec(db, GroupsSql::InsertGroup, {name, parent}).lastInsertId().toLongLong();
}

} // namespace

QString cleanName(const QString& name)
{
    // Trimmed again after the cut, since cutting can leave a blank at the end: a 60-character name
    // whose 50th character is a space ends up 49 long.
    return name.trimmed().left(NameWidth).trimmed();
}

bool readGroup(const QSqlDatabase& db, qint64 groupId, Group* group)
{
    QSqlQuery q = Database::exec(db, GroupsSql::GroupRow, {groupId});
    if (!q.next())
        return false;
    if (group) {
        group->id = groupId;
        // A null name is shown as GroupTree::NullName.
        group->name = q.value(0).isNull() ? GroupTree::NullName : q.value(0).toString();
        group->parent = q.value(1).toLongLong();
    }
    return true;
}

qint64 createGroup(const QSqlDatabase& db, const QString& name, qint64 parent)
{
    const QString stored = cleanName(name);
    // An empty name is refused before any transaction or query.
    if (stored.isEmpty())
        return 0;
    Transaction transaction(db);
    // Returning here leaves the transaction uncommitted, so nothing is stored.
    if (!folderExists(db, parent))
        return 0;
    const qint64 id = insert(db, stored, parent);
    transaction.commit();
    return id;
}

Group copyGroup(const QSqlDatabase& db, qint64 groupId)
{
    Group source;
    Transaction transaction(db);
    if (groupId <= 0 || !readGroup(db, groupId, &source))
        return Group{};
    Group copy;
    copy.parent = source.parent;
    // The suffix stays visible even when the name fills the column.
    copy.name = cleanName(source.name.left(NameWidth - CopySuffix.size()) + CopySuffix);
    copy.id = insert(db, copy.name, copy.parent);
    // Only the source's own rows go into the new id; the counts are then read back inside the same
    // transaction.
    Database::exec(db, GroupsSql::CopyFolder, {copy.id, groupId});
    const RecipientCounters::Counts c = RecipientCounters::folderCounts(db, copy.id);
    copy.total = c.total;
    copy.selected = c.selected;
    transaction.commit();
    return copy;
}

bool renameGroup(const QSqlDatabase& db, qint64 groupId, const QString& name, QString* stored)
{
    const QString clean = cleanName(name);
    if (clean.isEmpty() || groupId <= 0)
        return false;
    Transaction transaction(db);
    // An id that no row matches changes nothing and gives false, leaving *stored untouched.
    if (Database::exec(db, GroupsSql::RenameGroup, {clean, groupId}).numRowsAffected() <= 0)
        return false;
    transaction.commit();
    if (stored)
        *stored = clean;
    return true;
}

MoveRefusal moveGroup(const QSqlDatabase& db, qint64 groupId, qint64 newParent)
{
    // Checked before the transaction, so moving a group onto itself costs no query.
    if (groupId == newParent)
        return MoveRefusal::Itself;
    Transaction transaction(db);
    if (!groupExists(db, groupId))
        return MoveRefusal::NoSuchGroup;
    if (!folderExists(db, newParent))
        return MoveRefusal::NoSuchTarget;
    // Only a group target can lie inside the moved group's subtree, so the root skips this test.
    if (newParent > 0 && Database::scalar(db, GroupsSql::IsInSubtree, {groupId, newParent}).toLongLong() > 0)
        return MoveRefusal::Descendant;
    Database::exec(db, GroupsSql::SetParent, {newParent, groupId});
    transaction.commit();
    return MoveRefusal::None;
}

qint64 setAllSelection(const QSqlDatabase& db, bool selected)
{
    const BulkWork bulk(db);
    Transaction transaction(db);
    // The statement takes the flag at two positions, so it is bound twice.
    const qint64 n = Database::exec(db, GroupsSql::SelectAll, {selected ? 1 : 0, selected ? 1 : 0}).numRowsAffected();
    transaction.commit();
    return n;
}

qint64 copySelected(const QSqlDatabase& db, qint64 folder)
{
    const BulkWork bulk(db);
    Transaction transaction(db);
    // An unknown target returns 0 and copies nothing.
    if (!folderExists(db, folder))
        return 0;
    const qint64 n = Database::exec(db, GroupsSql::CopySelected, {folder}).numRowsAffected();
    transaction.commit();
    return n;
}

qint64 moveSelected(const QSqlDatabase& db, qint64 folder)
{
    const BulkWork bulk(db);
    Transaction transaction(db);
    if (!folderExists(db, folder))
        return 0;
    // The folder number is bound at two positions of the statement.
    const qint64 n = Database::exec(db, GroupsSql::MoveSelected, {folder, folder}).numRowsAffected();
    transaction.commit();
    return n;
}

bool moveRecipient(const QSqlDatabase& db, qint64 recipientId, const QString& nodeKey, qint64* previousFolder)
{
    qint64 folder = 0;
    // Keys that name no folder fail before the transaction opens.
    if (!GroupTree::folderNumber(nodeKey, &folder))
        return false;
    Transaction transaction(db);
    if (folder > 0 && !groupExists(db, folder))
        return false;
    const QVariant before = Database::scalar(db, GroupsSql::RecipientFolder, {recipientId});
    // A recipient with no row, or with a null folder, refuses the move.
    if (!before.isValid() || before.isNull())
        return false;
    // Written before the update, so *previousFolder can hold a value even when false is returned.
    if (previousFolder)
        *previousFolder = before.toLongLong();
    if (Database::exec(db, GroupsSql::MoveRecipient, {folder, recipientId}).numRowsAffected() <= 0)
        return false;
    transaction.commit();
    return true;
}

const QStringList& splitFields()
{
    static const QStringList fields = {QStringLiteral("rgs"),    QStringLiteral("cap"),    QStringLiteral("loc"),
                                       QStringLiteral("prov"),   QStringLiteral("campo1"), QStringLiteral("campo2"),
                                       QStringLiteral("campo3"), QStringLiteral("campo4"), QStringLiteral("campo5")};
    return fields;
}

QList<Group> split(const QSqlDatabase& db, qint64 folder, const QString& field)
{
    QList<Group> created;
    // The field name is put into the SQL text by arg further down, so only the listed names are
    // accepted.
    if (!splitFields().contains(field))
        return created;
    const BulkWork bulk(db);
    Transaction transaction(db);
    if (!folderExists(db, folder))
        return created;
    Database::exec(db, GroupsSql::CreateSplitValues);
    // The staging table is emptied before collecting and again after the move, so values from an
    // earlier split never mix in.
    Database::exec(db, GroupsSql::ClearSplitValues);
    Database::exec(db, GroupsSql::CollectSplitValues.arg(field), {folder});
    {
        // The values are read completely and the query is finished before the inserts, so no read
        // is left open while the same connection writes.
        QList<QPair<qint64, QString>> values;
        QSqlQuery q = Database::exec(db, GroupsSql::SplitValues);
        while (q.next())
            values.append({q.value(0).toLongLong(), q.value(1).toString()});
        q.finish();
        QSqlQuery insertGroup = Database::prepare(db, GroupsSql::InsertGroup);
        QSqlQuery setGroup = Database::prepare(db, GroupsSql::SetSplitGroup);
        // Each staged value becomes one group under the folder, named after the value cut to
        // NameWidth. Its new id is written back to the staging row keyed by the value's first
        // column.
        for (const auto& v : std::as_const(values)) {
            Group g;
            g.parent = folder;
            g.name = cleanName(v.second);
            insertGroup.bindValue(0, g.name);
            insertGroup.bindValue(1, folder);
            Database::execPrepared(db, insertGroup);
            g.id = insertGroup.lastInsertId().toLongLong();
            setGroup.bindValue(0, g.id);
            setGroup.bindValue(1, v.first);
            Database::execPrepared(db, setGroup);
            created.append(g);
        }
    }
    if (!created.isEmpty()) {
        // Most of a large folder moving at once: its indexes are made again
        // rather than rewritten entry by entry.
        const qint64 rows = Database::scalar(db, GroupsSql::SplitRows).toLongLong();
        bulk.run(GroupsSql::MoveSplitRows.arg(field), {folder}, rows, BulkWork::Indexes::Folder);
    }
    Database::exec(db, GroupsSql::ClearSplitValues);
    if (!created.isEmpty()) {
        // The counts of all folders are read in one query and then looked up for each new group.
        const QHash<qint64, RecipientCounters::Counts> counts = RecipientCounters::allFolderCounts(db);
        for (Group& g : created) {
            g.total = counts.value(g.id).total;
            g.selected = counts.value(g.id).selected;
        }
    }
    // Committed only after the groups, the moved rows and the cleared staging table are all in
    // place.
    transaction.commit();
    return created;
}

} // namespace GroupCommands
