#pragma once

#include <QSqlDatabase>
#include <QString>

// Where an import puts its rows: a new top-level group, or the group of the
// groups tree's selected node.
struct ImportTarget
{
    bool newGroup = false;
    QString newGroupName;
    QString selectedKey; // "K<id>", "K0", or a special folder's key

    enum class Refusal { None, SpecialFolder, EmptyName };
    // Special folders (recycle bin, block list, new subscriptions, search
    // results) take no import; a new group needs a name.
    Refusal check() const;

    // The target group's id, making the new group when asked (name trimmed
    // and cut to the group name's width). -1 and *error when it cannot be
    // stored.
    qint64 resolve(const QSqlDatabase& db, QString* error) const;
};
