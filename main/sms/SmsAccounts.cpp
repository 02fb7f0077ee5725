/*
 * Reads and writes SMS sender accounts and the computer login through the SQL in SmsAccountsSql.
 * Passwords are stored as SmsSecret::seal produces them and are read back with SmsSecret::open.
 * read maps a row by column position, so the select statements must return their columns in that
 * order. A new account takes its defaults from application settings, and changes made of several
 * statements run inside a Transaction committed at the end.
 */
#include "main/sms/SmsAccounts.h"

#include "main/sms/SmsAccountsSql.h"
#include "main/sms/SmsSecret.h"
#include "platform/AppSettings.h"
#include "platform/Database.h"

#include <QSqlQuery>

using platform::Database;

namespace {

QString text(const QVariant& v)
{
    // A null value becomes an empty string; any other value is trimmed.
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

SmsAccounts::SmsAccounts(QSqlDatabase db) : m_db(std::move(db)) {}

QString SmsAccounts::newPassword()
{
    // This and the next two methods read a new account's defaults from settings, each with a
    // built-in fallback when the key is absent.
    return platform::AppSettings::value(QStringLiteral("Sms/NewAccountPassword"), QStringLiteral("pwdvalue"))
        .toString();
}

QString SmsAccounts::newNumber()
{
    return platform::AppSettings::value(QStringLiteral("Sms/NewAccountNumber"), QStringLiteral("+739158537631"))
        .toString();
}

QString SmsAccounts::newLabel()
{
    return platform::AppSettings::value(QStringLiteral("Sms/NewAccountName"), QStringLiteral("Sender")).toString();
}

// Columns 0 to 8 are id, service, username, sealed password, number, label, credit, basic and
// classic. A password that cannot be opened sets passwordUnreadable instead of failing the read,
// and the error text is dropped.
SmsAccount SmsAccounts::read(const QSqlQuery& q) const
{
    SmsAccount a;
    a.id = q.value(0).toLongLong();
    a.service = q.value(1).toInt();
    a.username = text(q.value(2));
    QString error;
    a.passwordUnreadable = !SmsSecret::open(text(q.value(3)), &a.password, &error);
    a.defaultNumber = text(q.value(4));
    a.defaultLabel = text(q.value(5));
    a.credit = q.value(6).toDouble();
    a.basic = q.value(7).toLongLong();
    a.classic = q.value(8).toLongLong();
    return a;
}

QList<SmsAccount> SmsAccounts::all() const
{
    QList<SmsAccount> out;
    QSqlQuery q = Database::exec(m_db, SmsAccountsSql::SelectAll);
    while (q.next())
        out << read(q);
    return out;
}

std::optional<SmsAccount> SmsAccounts::find(qint64 id) const
{
    QSqlQuery q = Database::exec(m_db, SmsAccountsSql::SelectOne, {id});
    if (!q.next())
        return std::nullopt;
    return read(q);
}

// Inserts the row with a placeholder username, then renames it to username plus the new id (id 42
// gives username42); both statements are committed together. Returns an empty account if the row
// cannot be read back.
SmsAccount SmsAccounts::create()
{
    platform::Transaction tx(m_db);
    QSqlQuery q = Database::exec(m_db, SmsAccountsSql::Insert,
                                 {QStringLiteral("username"), SmsSecret::seal(newPassword()), newNumber(), newLabel()});
    const qint64 id = q.lastInsertId().toLongLong();
    Database::exec(m_db, SmsAccountsSql::SetUsername, {QStringLiteral("username%1").arg(id), id});
    tx.commit();
    return find(id).value_or(SmsAccount{});
}

void SmsAccounts::save(const SmsAccount& a)
{
    // Seals the password again on every save; the credit fields are left to setCredit.
    Database::exec(m_db, SmsAccountsSql::Update,
                   {a.service, a.username, SmsSecret::seal(a.password), a.defaultNumber, a.defaultLabel, a.id});
}

void SmsAccounts::remove(qint64 id)
{
    Database::exec(m_db, SmsAccountsSql::Delete, {id});
}

void SmsAccounts::setCredit(qint64 id, double credit, qint64 basic, qint64 classic)
{
    Database::exec(m_db, SmsAccountsSql::SetCredit, {credit, basic, classic, id});
}

// The SQL narrows the rows by service and username only. The password is checked by opening each
// stored value and comparing plain text, and only the matching ids are updated. Returns how many
// were updated, 0 when none match.
int SmsAccounts::setCreditOfLogin(int service, const QString& username, const QString& password, double credit,
                                  qint64 basic, qint64 classic)
{
    platform::Transaction tx(m_db);
    QList<qint64> ids;
    {
        QSqlQuery q = Database::exec(m_db, SmsAccountsSql::SameLogin, {service, username});
        while (q.next()) {
            QString plain;
            QString error;
            if (SmsSecret::open(q.value(1).toString().trimmed(), &plain, &error) && plain == password)
                ids << q.value(0).toLongLong();
        }
    }
    for (qint64 id : ids)
        setCredit(id, credit, basic, classic);
    tx.commit();
    return static_cast<int>(ids.size());
}

std::optional<SmsComputerAccount> SmsAccounts::computerAccount() const
{
    QSqlQuery q = Database::exec(m_db, SmsAccountsSql::SelectAuth);
    if (!q.next())
        return std::nullopt;
    SmsComputerAccount a;
    a.username = text(q.value(0));
    QString error;
    a.passwordUnreadable = !SmsSecret::open(text(q.value(1)), &a.password, &error);
    return a;
}

void SmsAccounts::saveComputerAccount(const QString& username, const QString& password)
{
    // The username is trimmed and cut to 100 characters. An empty password is stored as an empty
    // string, not sealed.
    const QString user = username.trimmed().left(100);
    const QString pass = password.trimmed();
    const QString sealed = pass.isEmpty() ? QString() : SmsSecret::seal(pass);
    platform::Transaction tx(m_db);
    // An existing auth row is updated; otherwise one is inserted, inside the same transaction.
    const bool exists = Database::exec(m_db, SmsAccountsSql::SelectAuth).next();
    Database::exec(m_db, exists ? SmsAccountsSql::UpdateAuth : SmsAccountsSql::InsertAuth, {user, sealed});
    tx.commit();
}
