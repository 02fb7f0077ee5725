/*
 * Decides which failed recipients the server refused permanently and copies them into the block
 * list. isPermanentRefusal() parses one stored outcome text. copyToBlockList() walks the detail
 * database's failed rows, stages each refused address in the list database and then blocks those
 * not yet blocked, all inside one transaction.
 */
#include "main/history/RefusedRecipients.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"
#include "platform/SmtpCodes.h"

using platform::Database;

namespace RefusedRecipients {

bool isPermanentRefusal(const QString& outcome, const QString& email)
{
    const qsizetype dash = outcome.indexOf(QStringLiteral(" - "));
    // A dash at position 0, or none at all, means no code precedes the text.
    if (dash <= 0)
        return false;
    bool ok = false;
    const int code = outcome.left(dash).trimmed().toInt(&ok);
    if (!ok || (code != SmtpCodes::RecipientUnknown && code != SmtpCodes::RecipientRefused))
        return false;
    // "Recipient ... <address>: <reply>" (the address first, so a long reply
    // cut where it is stored keeps it), or, in histories of earlier versions,
    // "Recipient ...: <reply>;<address>".
    const QString rest = outcome.mid(dash + 3);
    const qsizetype colon = rest.indexOf(QStringLiteral(": "));
    if (colon < 0)
        return false;
    QString reply;
    QString named;
    const qsizetype lt = rest.left(colon).lastIndexOf(u'<');
    const qsizetype gt = rest.left(colon).lastIndexOf(u'>');
    if (lt >= 0 && gt > lt) {
        named = rest.mid(lt + 1, gt - lt - 1);
        reply = rest.mid(colon + 2).trimmed();
    } else {
        const qsizetype semi = rest.lastIndexOf(u';');
        // Also rejects a text without any ';', since lastIndexOf then gives -1, which is below any
        // colon position.
        if (semi < colon)
            return false;
        reply = rest.mid(colon + 2, semi - colon - 2).trimmed();
        named = rest.mid(semi + 1);
        named.remove(u'<');
        named.remove(u'>');
    }
    // Only a 5xx reply counts; a 4xx reply or one shorter than three characters returns false.
    if (reply.size() < 3 || reply.at(0) != u'5' || !reply.at(1).isDigit() || !reply.at(2).isDigit())
        return false;
    // In a blind-copy batch every recipient of the batch carries the outcome;
    // only the one the server named was refused.
    named = named.trimmed();
    return !named.isEmpty() && named.compare(email.trimmed(), Qt::CaseInsensitive) == 0;
}

CopyResult copyToBlockList(const QSqlDatabase& detail, const QSqlDatabase& list)
{
    CopyResult result;
    platform::Transaction tx(list);
    Database::exec(list, HistoryQueries::CreateRefused);
    // The staging table is emptied before use and again before commit, so no rows carry over from
    // one copy to the next.
    Database::exec(list, HistoryQueries::ClearRefused);
    QSqlQuery insert = Database::prepare(list, HistoryQueries::InsertRefused);
    QSqlQuery failed = Database::exec(detail, HistoryQueries::DetailFailed);
    while (failed.next()) {
        const QString email = failed.value(0).toString().trimmed();
        if (email.isEmpty() || !isPermanentRefusal(failed.value(1).toString(), email))
            continue;
        insert.bindValue(0, email);
        Database::execPrepared(list, insert);
        // An address is counted only when its insert reports an affected row.
        result.refused += insert.numRowsAffected() > 0 ? 1 : 0;
    }
    // Releases the detail result set once every failed row has been read.
    failed.finish();
    QSqlQuery added = Database::exec(list, HistoryQueries::BlockRefused);
    result.added = added.numRowsAffected();
    Database::exec(list, HistoryQueries::ClearRefused);
    // Nothing is committed when any earlier statement throws, because tx is committed only here.
    tx.commit();
    return result;
}

} // namespace RefusedRecipients
