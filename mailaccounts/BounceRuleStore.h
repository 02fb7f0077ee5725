#pragma once

#include "mailaccounts/BounceRule.h"

#include <QList>
#include <QSqlDatabase>

// The bounce rules kept in the account database.
class BounceRuleStore
{
public:
    explicit BounceRuleStore(QSqlDatabase db) : m_db(std::move(db)) {}

    QList<BounceRule> all() const;
    QList<BounceRule> active() const;
    // Inserts (id 0) or updates the rule; returns its id.
    qint64 save(const BounceRule& rule);
    void remove(qint64 id);

    // The rules a new account database starts with: the subjects and senders
    // of the usual returned-mail notices that carry no delivery report.
    static QList<BounceRule> defaults();

private:
    QSqlDatabase m_db;
};
