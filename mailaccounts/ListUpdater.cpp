#include "mailaccounts/ListUpdater.h"

#include "mailaccounts/MailboxSql.h"
#include "platform/Database.h"

using platform::Database;

ListUpdater::ListUpdater(QSqlDatabase db) : m_db(std::move(db))
{
    Database::exec(m_db, MailboxSql::CreateScope);
    m_subscribe = Database::prepare(m_db, MailboxSql::Subscribe);
}

void ListUpdater::setScope(qint64 groupId, bool withSubGroups)
{
    m_all = groupId == 0 && withSubGroups;
    Database::exec(m_db, MailboxSql::ClearScope);
    if (!m_all)
        Database::exec(m_db, withSubGroups && groupId > 0 ? MailboxSql::FillScopeTree : MailboxSql::FillScopeOne,
                       {groupId});
    m_move = Database::prepare(m_db, m_all ? MailboxSql::MoveInAll : MailboxSql::MoveInScope);
    m_delete = Database::prepare(m_db, m_all ? MailboxSql::DeleteInAll : MailboxSql::DeleteInScope);
}

int ListUpdater::removeAddress(const QString& email, MailboxChoices::AddressAction action)
{
    if (action == MailboxChoices::DeleteAddress) {
        platform::CaseFold::bindEquals(m_delete, 0, email);
        Database::execPrepared(m_db, m_delete);
        return m_delete.numRowsAffected();
    }
    m_move.bindValue(0, MailboxChoices::targetFolder(action));
    platform::CaseFold::bindEquals(m_move, 1, email);
    Database::execPrepared(m_db, m_move);
    return m_move.numRowsAffected();
}

bool ListUpdater::subscribe(const QString& email, qint64 folder)
{
    m_subscribe.bindValue(0, folder);
    m_subscribe.bindValue(1, email);
    platform::CaseFold::bindEquals(m_subscribe, 2, email);
    m_subscribe.bindValue(5, folder);
    Database::execPrepared(m_db, m_subscribe);
    return m_subscribe.numRowsAffected() > 0;
}

qint64 ListUpdater::subscriptionFolder(qint64 wanted) const
{
    if (wanted <= 0)
        return wanted == 0 || wanted == -3 ? wanted : -3;
    return Database::scalar(m_db, MailboxSql::GroupExists, {wanted}).isValid() ? wanted : -3;
}
