#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the groups pane's commands do to the list database. Each command runs
// in one transaction: a failure throws platform::DatabaseError and leaves
// the database as it was.
namespace GroupCommands {

// Group names are kept trimmed and at most this long.
inline constexpr int NameWidth = 50;
inline const QString NewGroupName = QStringLiteral("New Group");
inline const QString CopySuffix = QStringLiteral("_Copy");

// The name as stored: blanks trimmed, cut to NameWidth characters.
QString cleanName(const QString& name);

struct Group
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    qint64 total = 0;
    qint64 selected = 0;
};

// A new group under parent (0 the root list, else an existing group).
// Returns its id; 0 when the name is empty once trimmed or the parent does
// not exist (nothing stored then).
qint64 createGroup(const QSqlDatabase& db, const QString& name, qint64 parent);

// A copy of the group beside it, named after it with "_Copy", holding a copy
// of each of its own recipients (every field and the send flag; its
// subgroups are not copied). Returns the new group (id 0 when the group does
// not exist).
Group copyGroup(const QSqlDatabase& db, qint64 groupId);

// Stores the new name; false (nothing stored) for an empty name or a group
// that does not exist. *stored gets the name as kept.
bool renameGroup(const QSqlDatabase& db, qint64 groupId, const QString& name, QString* stored = nullptr);

// Why a group cannot go under another.
enum class MoveRefusal { None, NoSuchGroup, NoSuchTarget, Itself, Descendant };
// Makes the group a child of newParent (0 the top level). The group itself,
// one of its descendants and a missing group are refused.
MoveRefusal moveGroup(const QSqlDatabase& db, qint64 groupId, qint64 newParent);

// sel of every row of the database (the fixed folders too). Returns rows changed.
qint64 setAllSelection(const QSqlDatabase& db, bool selected);
// Copies every selected recipient of the root list and the groups into the
// folder (every field; the copies stay selected). Returns rows added.
qint64 copySelected(const QSqlDatabase& db, qint64 folder);
// Moves every selected recipient of the root list and the groups into the
// folder. Returns rows moved.
qint64 moveSelected(const QSqlDatabase& db, qint64 folder);

// Moves one recipient into the folder of a node key ("K<id>", "C0", "S0",
// "B0"). False for "T0", for keys that name no folder and for a group that
// does not exist; nothing changes then. previousFolder, when given, gets the
// folder the recipient left.
bool moveRecipient(const QSqlDatabase& db, qint64 recipientId, const QString& nodeKey,
                   qint64* previousFolder = nullptr);

// Fields a folder can be split by: rgs, cap, loc, prov, campo1-campo5.
const QStringList& splitFields();
// One subgroup of the folder for every distinct non-blank value of the
// field (values compared exactly as stored), each named after its value and
// holding the rows with that value. Returns the new groups with their counts,
// in name order. An unknown field does nothing.
QList<Group> split(const QSqlDatabase& db, qint64 folder, const QString& field);

// The group's name and parent; false when it does not exist.
bool readGroup(const QSqlDatabase& db, qint64 groupId, Group* group);

} // namespace GroupCommands
