/*
 * Holds the prepared statements for list changes over one connection. The constructor creates the
 * scope table. setScope refills that table and prepares the move and delete statements for the
 * scope, and removeAddress uses them, so setScope must run before any removal. Subscriptions use
 * one statement prepared in the constructor, independent of the scope.
 */
#include "mailaccounts/ListUpdater.h"

#include "mailaccounts/MailboxSql.h"
#include "platform/Database.h"

using platform::Database;

ListUpdater::ListUpdater(QSqlDatabase db)
    : m_db(std::move(db)), m_subscribe(m_db, MailboxSql::Subscribe, QStringLiteral("email"))
{
    Database::exec(m_db, MailboxSql::CreateScope);
}

void ListUpdater::setScope(qint64 groupId, bool withSubGroups)
{
    // Group 0 with sub-groups means every folder: no scope rows are filled, and the all-folder
    // statements are used.
    m_all = groupId == 0 && withSubGroups;
    Database::exec(m_db, MailboxSql::ClearScope);
    if (!m_all)
        Database::exec(m_db, withSubGroups && groupId > 0 ? MailboxSql::FillScopeTree : MailboxSql::FillScopeOne,
                       {groupId});
    m_move.emplace(m_db, m_all ? MailboxSql::MoveInAll : MailboxSql::MoveInScope, QStringLiteral("email"));
    m_delete.emplace(m_db, m_all ? MailboxSql::DeleteInAll : MailboxSql::DeleteInScope, QStringLiteral("email"));
}

int ListUpdater::removeAddress(const QString& email, MailboxChoices::AddressAction action)
{
    if (!m_move || !m_delete)
        throw platform::DatabaseError(Database::fileOf(m_db), {}, QStringLiteral("no folders to remove from were set"));
    QSqlQuery& q = action == MailboxChoices::DeleteAddress
                       ? m_delete->bind({}, email)
                       : m_move->bind({MailboxChoices::targetFolder(action)}, email);
    Database::execPrepared(m_db, q);
    return q.numRowsAffected();
}

bool ListUpdater::subscribe(const QString& email, qint64 folder)
{
    QSqlQuery& q = m_subscribe.bind({folder, email}, email, {folder});
    Database::execPrepared(m_db, q);
    return q.numRowsAffected() > 0;
}

qint64 ListUpdater::subscriptionFolder(qint64 wanted) const
{
    // Zero and -3 pass unchanged. Any other non-positive value, and any positive group for which
    // GroupExists returns no value, becomes -3.
    if (wanted <= 0)
        return wanted == 0 || wanted == -3 ? wanted : -3;
    return Database::scalar(m_db, MailboxSql::GroupExists, {wanted}).isValid() ? wanted : -3;
}
