/*
 * Reads sender accounts from the given account database through a cAccMitt record cursor and
 * copies the current record into a standalone SenderAccount value. It also turns an account's
 * tipoSsl into the SMTP component's secure-layer settings. A platform::DatabaseError is caught in
 * both readers and reported through the optional error text instead of propagating.
 */
#include "mailaccounts/SenderAccounts.h"

#include "mailaccounts/cAccMitt.h"
#include "platform/Database.h"
#include "platform/SmtpComponent.h"

namespace {

// Copies each field of the record the cursor currently stands on, password included as the
// accessor returns it.
SenderAccount fromCurrent(const cAccMitt& a)
{
    SenderAccount s;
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

QList<SenderAccount> SenderAccounts::listTested(const QSqlDatabase& accountDb, QString* error)
{
    QList<SenderAccount> out;
    try {
        cAccMitt acc;
        acc.setAccountConnection(accountDb);
        // The id column is read by the name of field 0, and all ids are collected first; the
        // listing query is then released before MoveTo repositions the cursor.
        QList<qint64> ids;
        QSqlQuery q = acc.Records();
        const QString key = acc.FieldName(0);
        while (q.next())
            ids << q.value(key).toLongLong();
        q = QSqlQuery();
        for (qint64 id : ids)
            if (acc.MoveTo(id) && acc.TestState() == cAccBase::Passed)
                out << fromCurrent(acc);
    } catch (const platform::DatabaseError& e) {
        // Accounts appended before the error stay in out, so the caller gets a partial list.
        if (error)
            *error = e.text();
    }
    return out;
}

std::optional<SenderAccount> SenderAccounts::load(const QSqlDatabase& accountDb, qint64 id, QString* error)
{
    try {
        cAccMitt acc;
        acc.setAccountConnection(accountDb);
        if (acc.MoveTo(id))
            return fromCurrent(acc);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
    }
    return std::nullopt;
}

bool SenderAccounts::applySecurity(SmtpComponent& smtp, const SenderAccount& a)
{
    // For example, tipoSsl 2 enables the secure layer with start mode 1 and the account's port; 3
    // also enables auto security but leaves the port unchanged; 7 returns false without touching
    // smtp.
    switch (a.tipoSsl) {
    case 0:
        smtp.DisableSecureLayer();
        smtp.SetServerPort(a.porta);
        return true;
    case 1:
        smtp.EnableSecureLayer();
        smtp.SetSecureStartMode(0);
        smtp.SetServerPort(a.porta);
        return true;
    case 2:
        smtp.EnableSecureLayer();
        smtp.SetSecureStartMode(1);
        smtp.SetServerPort(a.porta);
        return true;
    case 3:
        smtp.EnableSecureLayer();
        smtp.SetSecureStartMode(1);
        smtp.SetAutoSecurity(true);
        return true;
    default:
        return false;
    }
}
