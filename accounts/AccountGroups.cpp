/*
 * Builds the group tree in one pass: load reads every group sorted by name and id, buckets them by
 * parent id, then walks down from id 0, appending nodes depth first. find scans that list
 * linearly, and label climbs parent keys from a node to the root to build its path.
 */
#include "accounts/AccountGroups.h"

#include "platform/Database.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

const QString kChildren = QStringLiteral("SELECT id, nome, id_up FROM tb_gruppi ORDER BY nome ASC, id ASC");

} // namespace

AccountGroups AccountGroups::load(const QSqlDatabase& list, bool withNewSubscriptions,
                                  const QString& newSubscriptionsText)
{
    AccountGroups tree;
    // The root is always the first node, with an empty parent key, which is where label stops
    // climbing.
    tree.m_nodes.append({QStringLiteral("K0"), 0, rootText(), QString(), 0});
    if (withNewSubscriptions)
        tree.m_nodes.append({QStringLiteral("S0"), NewSubscriptions, newSubscriptionsText, QString(), 0});

    struct Row
    {
        qint64 id;
        QString name;
    };
    QHash<qint64, QList<Row>> children;
    QSqlQuery q = platform::Database::exec(list, kChildren);
    while (q.next()) {
        if (q.value(1).isNull())
            continue; // a group without a name cannot be shown
        // Because the query is sorted, each bucket keeps its siblings in name order, ties broken
        // by id.
        children[q.value(2).toLongLong()].append({q.value(0).toLongLong(), q.value(1).toString()});
    }
    // Depth first from the root; a group reached twice (a loop of parents)
    // is shown once.
    QSet<qint64> seen{0};
    std::function<void(qint64, const QString&, int)> add = [&](qint64 parent, const QString& parentKey, int depth) {
        for (const Row& r : children.value(parent)) {
            if (seen.contains(r.id))
                continue;
            seen.insert(r.id);
            const QString key = keyOf(r.id);
            tree.m_nodes.append({key, r.id, r.name, parentKey, depth});
            add(r.id, key, depth + 1);
        }
    };
    add(0, QStringLiteral("K0"), 1);
    return tree;
}

const AccountGroups::Node* AccountGroups::find(const QString& key) const
{
    for (const Node& n : m_nodes) {
        if (n.key == key)
            return &n;
    }
    return nullptr;
}

QString AccountGroups::keyOf(qint64 id)
{
    return id == NewSubscriptions ? QStringLiteral("S0") : QStringLiteral("K") + QString::number(id);
}

qint64 AccountGroups::idOf(const QString& key)
{
    if (key == QLatin1String("S0"))
        return NewSubscriptions;
    // Any other key drops its first character, so "K12" gives 12; text that is not a number after
    // it gives 0.
    return key.mid(1).toLongLong();
}

QString AccountGroups::label(const QString& key) const
{
    QStringList parts;
    for (const Node* n = find(key); n; n = n->parentKey.isEmpty() ? nullptr : find(n->parentKey))
        parts.prepend(n->text);
    return parts.join(QStringLiteral(" \\ "));
}
