#pragma once

#include <QHash>
#include <QString>

// What may be dropped where in the groups tree.
namespace DropRules {

enum class GroupDrop {
    Move,       // the group goes under the target
    Refused,    // nothing happens (no group dragged, itself, a fixed folder)
    Descendant, // the target lies under the dragged group: nothing moves
};

// A group node dragged onto a node. parentOf maps a node key to its
// parent's key (top-level nodes map to nothing). Only groups ("K<id>", not
// the root) are dragged; the root and groups are targets, fixed folders not.
GroupDrop groupDrop(const QString& dragKey, const QString& dropKey, const QHash<QString, QString>& parentOf);

// Whether a node may be dragged at all (groups only).
bool canDrag(const QString& key);

// The folder a recipient dropped on a node goes to; false for the search
// results and keys that name no folder.
bool recipientDrop(const QString& dropKey, qint64* folder);

} // namespace DropRules
