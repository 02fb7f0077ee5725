#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The group tree of the recipient list database as the mailbox records name
// their groups: the root "K0", the new-subscriptions folder "S0" (id -3) when
// asked for, and every group "K<id>" under its parent, brothers in order of
// name. Read only; a group whose parent is not in the tree is left out with
// its sub-groups.
class AccountGroups
{
public:
    static constexpr qint64 NewSubscriptions = -3;
    static QString rootText() { return QStringLiteral("Database Mailing"); }

    struct Node
    {
        QString key; // "K0", "S0", "K12"
        qint64 id = 0;
        QString text; // the group's name
        QString parentKey;
        int depth = 0;
    };

    // Reads the tree; throws platform::DatabaseError when the table cannot be read.
    static AccountGroups load(const QSqlDatabase& list, bool withNewSubscriptions, const QString& newSubscriptionsText);

    // Depth first: root, the new-subscriptions folder, then the groups.
    const QList<Node>& nodes() const { return m_nodes; }
    const Node* find(const QString& key) const;
    // "S0" for -3, else "K" and the id.
    static QString keyOf(qint64 id);
    // -3 for "S0", else the number after the first character.
    static qint64 idOf(const QString& key);
    // The text a field shows for the node: its path from the root, parts
    // joined by " \ " ("Database Mailing \ Clienti \ Roma"); the folder's own
    // text for the new-subscriptions folder.
    QString label(const QString& key) const;

private:
    QList<Node> m_nodes;
};
