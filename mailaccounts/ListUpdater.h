#pragma once

#include "mailaccounts/MailboxChoices.h"
#include "platform/CaseFold.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The changes the mailbox runs make to the recipient list. Runs inside the
// caller's transaction; every value is bound.
class ListUpdater
{
public:
    explicit ListUpdater(QSqlDatabase db);

    // Folders removals and bounces reach: the group (0 = the root list) and,
    // when asked, its sub-groups (from the root: every group).
    void setScope(qint64 groupId, bool withSubGroups);
    // Applies the action to the address's rows in the scope; rows changed.
    int removeAddress(const QString& email, MailboxChoices::AddressAction action);

    // Adds the address to the folder unless it is already there.
    bool subscribe(const QString& email, qint64 folder);
    // The folder subscriptions go to: a group that no longer exists sends
    // them to the new subscriptions (-3) rather than to a hidden folder.
    qint64 subscriptionFolder(qint64 wanted) const;

private:
    QSqlDatabase m_db;
    bool m_all = false;
    // Addresses compare without the case of any letter.
    std::optional<platform::CaseFoldQuery> m_move;
    std::optional<platform::CaseFoldQuery> m_delete;
    platform::CaseFoldQuery m_subscribe;
};
