/*
 * Reads and writes bounce rules through the statements in AccountSql, and builds the rule set a
 * new database starts with. read maps each result row by column position: id, field, condition,
 * text, active flag. Every select it runs must therefore return the columns in that order. save
 * binds the same four values in the same order, and for an update it appends the id last.
 */
#include "mailaccounts/BounceRuleStore.h"

#include "mailaccounts/AccountSql.h"
#include "platform/Database.h"

using platform::Database;

namespace {

QList<BounceRule> read(const QSqlDatabase& db, const QString& sql)
{
    QList<BounceRule> out;
    QSqlQuery q = Database::exec(db, sql);
    while (q.next()) {
        BounceRule r;
        r.id = q.value(0).toLongLong();
        r.campo = q.value(1).toInt();
        r.condizione = q.value(2).toInt();
        r.testo = q.value(3).toString();
        // The active flag is stored as an integer, and any nonzero value counts as active.
        r.attiva = q.value(4).toInt() != 0;
        out << r;
    }
    return out;
}

} // namespace

QList<BounceRule> BounceRuleStore::all() const
{
    return read(m_db, AccountSql::SelectRules);
}

QList<BounceRule> BounceRuleStore::active() const
{
    return read(m_db, AccountSql::SelectActiveRules);
}

qint64 BounceRuleStore::save(const BounceRule& rule)
{
    // The text is stored trimmed, the same way matches trims it, and the flag is written as 1 or
    // 0.
    const QVariantList values{rule.campo, rule.condizione, rule.testo.trimmed(), rule.attiva ? 1 : 0};
    // An id of zero or below inserts a row. A positive id updates and returns that same id,
    // whether or not a row with it exists.
    if (rule.id > 0) {
        Database::exec(m_db, AccountSql::UpdateRule, values + QVariantList{rule.id});
        return rule.id;
    }
    QSqlQuery q = Database::exec(m_db, AccountSql::InsertRule, values);
    // When the driver reports no inserted id, the invalid QVariant converts to 0.
    return q.lastInsertId().toLongLong();
}

void BounceRuleStore::remove(qint64 id)
{
    Database::exec(m_db, AccountSql::DeleteRule, {id});
}

QList<BounceRule> BounceRuleStore::defaults()
{
    // Each default keeps id 0 and active true, so saving it inserts a new, active rule.
    auto rule = [](BounceRule::Field f, BounceRule::Condition c, const char* text) {
        BounceRule r;
        r.campo = f;
        r.condizione = c;
        r.testo = QString::fromUtf8(text);
        return r;
    };
    using R = BounceRule;
    return {
        rule(R::Subject, R::Contains, "Undelivered Mail Returned to Sender"),
        rule(R::Subject, R::Contains, "Mail delivery failed"),
        rule(R::Subject, R::Contains, "Delivery Status Notification (Failure)"),
        rule(R::Subject, R::Contains, "Undeliverable"),
        rule(R::Subject, R::Contains, "Returned mail"),
        rule(R::Subject, R::Contains, "failure notice"),
        rule(R::Subject, R::Contains, "Delivery failure"),
        rule(R::Subject, R::Contains, "Mancato recapito"),
        rule(R::Subject, R::Contains, "Non recapitabile"),
        rule(R::Body, R::Contains, "This is the qmail-send program"),
        rule(R::Body, R::Contains, "could not be delivered to one or more recipients"),
        rule(R::Sender, R::Contains, "MAILER-DAEMON@"),
    };
}
