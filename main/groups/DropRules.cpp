/*
 * Decides drag and drop in the groups tree from node keys alone, using GroupTree to tell groups,
 * fixed folders and folder numbers apart. groupDrop also walks the caller's map of parents.
 */
#include "main/groups/DropRules.h"

#include "main/groups/GroupTree.h"

#include <QSet>

namespace DropRules {

bool canDrag(const QString& key)
{
    return !GroupTree::IsFixedGroup(key, true) && GroupTree::groupId(key) > 0;
}

GroupDrop groupDrop(const QString& dragKey, const QString& dropKey, const QHash<QString, QString>& parentOf)
{
    if (!canDrag(dragKey) || dropKey == dragKey || GroupTree::IsFixedGroup(dropKey, false) ||
        GroupTree::groupId(dropKey) < 0)
        return GroupDrop::Refused;
    // Walk up from the target by key; a loop in the links ends the walk.
    QSet<QString> seen;
    // Example: dragging K2 onto K7, where K7's parent is K5 and K5's parent is K2, meets K2 on the
    // second step and answers Descendant.
    for (QString k = parentOf.value(dropKey); !k.isEmpty() && !seen.contains(k); k = parentOf.value(k)) {
        if (k == dragKey)
            return GroupDrop::Descendant;
        seen.insert(k);
    }
    return GroupDrop::Move;
}

bool recipientDrop(const QString& dropKey, qint64* folder)
{
    return GroupTree::folderNumber(dropKey, folder);
}

} // namespace DropRules
