/*
 * Decides and produces the group that an import writes into. check() refuses special folders and
 * empty new names. resolve() repeats that check, then either creates the new group or turns the
 * selected node key into a group id and confirms that the group still exists.
 */
#include "main/import/ImportTarget.h"

#include "main/groups/GroupCommands.h"
#include "main/groups/GroupTree.h"
#include "platform/Database.h"

ImportTarget::Refusal ImportTarget::check() const
{
    if (newGroup)
        return GroupCommands::cleanName(newGroupName).isEmpty() ? Refusal::EmptyName : Refusal::None;
    // An empty key passes here, and resolve() turns it into id 0.
    if (!selectedKey.isEmpty() && GroupTree::IsFixedGroup(selectedKey, false))
        return Refusal::SpecialFolder;
    return Refusal::None;
}

qint64 ImportTarget::resolve(const QSqlDatabase& db, QString* error) const
{
    if (check() != Refusal::None) {
        *error = QStringLiteral("The import cannot go into the chosen folder.");
        return -1;
    }
    if (newGroup) {
        try {
            const qint64 id = GroupCommands::createGroup(db, newGroupName, 0);
            // Only a positive id counts as a created group.
            if (id > 0)
                return id;
            *error = QStringLiteral("The group \"%1\" cannot be created.").arg(newGroupName.trimmed());
        } catch (const platform::DatabaseError& e) {
            *error = e.text();
        }
        return -1;
    }
    const qint64 id = selectedKey.isEmpty() ? 0 : GroupTree::groupId(selectedKey);
    if (id < 0) {
        *error = QStringLiteral("The import cannot go into the chosen folder.");
        return -1;
    }
    // Id 0 is returned without a lookup; only a positive id is checked against tb_gruppi.
    if (id > 0) {
        try {
            if (!platform::Database::scalar(db, QStringLiteral("SELECT 1 FROM tb_gruppi WHERE id = ?"), {id})
                     .isValid()) {
                *error = QStringLiteral("The chosen group no longer exists.");
                return -1;
            }
        } catch (const platform::DatabaseError& e) {
            *error = e.text();
            return -1;
        }
    }
    return id;
}
