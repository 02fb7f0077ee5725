/*
 * Reads sender accounts through a cAccMitt cursor and copies the current record's fields into
 * SendAccount values with fromCurrent. A database error is caught and given through the optional
 * error string, with the accounts gathered so far or nullopt returned.
 */
#include "main/send/SendAccounts.h"

#include "mailaccounts/cAccMitt.h"
#include "platform/Database.h"

namespace {

SendAccount fromCurrent(const cAccMitt& a)
{
    SendAccount s;
    s.id = a.ID();
    s.nome = a.Nome();
    s.email = a.Email();
    s.useSmtp = a.UseSmtp();
    s.server = a.Server();
    s.porta = a.Porta();
    s.auth = a.Auth();
    s.user = a.User();
    s.password = a.Password();
    s.tipoSsl = a.TipoSSL();
    return s;
}

} // namespace

QList<SendAccount> SendAccounts::listTested(const QSqlDatabase& accountDb, QString* error)
{
    QList<SendAccount> out;
    try {
        cAccMitt acc;
        acc.setAccountConnection(accountDb);
        QList<qint64> ids;
        QSqlQuery q = acc.Records();
        // Ids are collected under the name of field 0, and the query is released before MoveTo
        // repositions acc for each id.
        const QString key = acc.FieldName(0);
        while (q.next())
            ids << q.value(key).toLongLong();
        q = QSqlQuery();
        for (qint64 id : ids)
            if (acc.MoveTo(id) && acc.TestState() == cAccBase::Passed)
                out << fromCurrent(acc);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
    }
    return out;
}

std::optional<SendAccount> SendAccounts::load(const QSqlDatabase& accountDb, qint64 id, QString* error)
{
    try {
        cAccMitt acc;
        acc.setAccountConnection(accountDb);
        // An unknown id returns nullopt without setting *error.
        if (acc.MoveTo(id))
            return fromCurrent(acc);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
    }
    return std::nullopt;
}
