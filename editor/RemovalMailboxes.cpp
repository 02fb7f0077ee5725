/*
 * Reads removal mailboxes through cAccSubRem on the account connection. list walks every record
 * and keeps those whose test state is Passed, and address reads one mailbox's email. Any
 * std::exception inside becomes a false return with its text.
 */
#include "editor/RemovalMailboxes.h"

#include "mailaccounts/cAccSubRem.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>

namespace RemovalMailboxes {

bool list(const QSqlDatabase& accounts, List* out, QString* error)
{
    List result;
    try {
        if (!accounts.isOpen())
            throw std::runtime_error("The account database is not open.");
        cAccSubRem box;
        box.setAccountConnection(accounts);
        QSqlQuery records = box.Records();
        // The id of each record is read from the column named by the first field.
        const QString key = box.FieldName(0);
        while (records.next()) {
            // Set for every record before the test filter, so any is true even when no mailbox
            // passed.
            result.any = true;
            const qint64 id = records.value(key).toLongLong();
            if (!box.MoveTo(id) || box.TestState() != cAccSubRem::Passed)
                continue;
            result.tested.append({box.AccountID(), box.Email()});
        }
    } catch (const std::exception& e) {
        // On failure the mailboxes gathered so far are still handed back.
        if (out)
            *out = result;
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (out)
        *out = result;
    return true;
}

bool address(const QSqlDatabase& accounts, qint64 id, QString* email, QString* error)
{
    try {
        if (!accounts.isOpen())
            throw std::runtime_error("The account database is not open.");
        cAccSubRem box;
        box.setAccountConnection(accounts);
        if (!box.MoveTo(id)) {
            if (error)
                *error = QStringLiteral("The removal mailbox %1 does not exist.").arg(id);
            return false;
        }
        if (email)
            *email = box.Email();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace RemovalMailboxes
