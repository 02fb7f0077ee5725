/*
 * Prepares a mailing before the send engine runs. start checks the message file, the account, the
 * tracking base and the SMTP component, in that order. It then configures the component, adds the
 * attachments and inline images, and rewrites the HTML body. Inside one statistics transaction it
 * records the mailing, its attachments and its total size, and creates the empty detail database
 * named after the new id. It returns a Mailing, or std::nullopt with the reason in *error.
 * closeUnfinished runs separately: it gives mailings that never ended an end time and counts taken
 * from their detail files.
 */
#include "main/send/MailingStart.h"

#include "common/bError.h"
#include "common/bFunctions.h"
#include "mailaccounts/SenderAccounts.h"
#include "main/language/bVAR.h"
#include "main/send/HistorySchema.h"
#include "main/send/MergeTags.h"
#include "main/send/SendEngine.h"
#include "main/send/SendSql.h"
#include "main/send/SendTexts.h"
#include "messagefile/HtmlDocument.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SmtpComponent.h"
#include "platform/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

using platform::Database;

namespace {

// Every step written to the program log carries the same routine prefix, which is followed by the
// step text.
void appLog(const char* step)
{
    bError::Log_WriteFree(QStringLiteral("frmInvia.cmdInvia_Click() - ") + QString::fromUtf8(step));
}

// The names are used both in the support log and as the mode name that configureSmtp returns. A
// tipoSsl outside 0..3 gives an empty name.
const char* securityModeName(int tipoSsl)
{
    switch (tipoSsl) {
    case 0:
        return "(nessuna)";
    case 1:
        return "(SSL)";
    case 2:
        return "(TLS)";
    case 3:
        return "(AUTO)";
    default:
        return "";
    }
}

} // namespace

// Writes the body as UTF-16 into the data folder under the given file name. A write failure is
// only logged, so the caller never learns about it.
void MailingStart::saveBody(const QString& body, const QString& fileName)
{
    QString error;
    if (!platform::TextFile::writeUtf16(platform::Paths::withSlash(platform::Paths::dataFolder()) + fileName, body,
                                        &error))
        bError::Log_WriteFree(QStringLiteral("frmInvia.SalvaContenutoGoHTML() - ") + error);
}

// Builds the account lines for the support log. Booleans are written as "True" or "False". SMTP
// SPA is always reported as False.
QStringList MailingStart::accountLines(const SendAccount& a)
{
    auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    return {QStringLiteral(" - UseSMTP: ") + flag(a.useSmtp), QStringLiteral(" - SmtpServer: ") + a.server,
            QStringLiteral(" - SmtpPort: ") + QString::number(a.porta),
            QStringLiteral(" - SmtpAutentick: ") + flag(a.auth), QStringLiteral(" - SmtpUsername: ") + a.user,
            // The password never goes into a file: only whether there is one.
            QStringLiteral(" - SmtpPassword: ") + (a.password.isEmpty() ? QString() : QStringLiteral("********")),
            QStringLiteral(" - SmtpSSL: ") + QString::number(a.tipoSsl) + u' ' +
                QString::fromLatin1(securityModeName(a.tipoSsl)),
            QStringLiteral(" - SmtpSPA: False")};
}

// Only the first three characters are read, and digits are taken up to the first character that is
// neither a digit nor a first dot. For example, "1.5 sec" gives 1500 ms and "12 s" gives 12000.
// "0" or text without a leading digit gives 0, which is replaced by 100 ms.
int MailingStart::pauseMs(const QString& pauseText)
{
    const QString head = pauseText.left(3).trimmed();
    QString number;
    for (const QChar c : head) {
        if (c.isDigit() || (c == u'.' && !number.contains(u'.')))
            number += c;
        else
            break;
    }
    const int ms = qRound(number.toDouble() * 1000.0);
    return ms <= 0 ? 100 : ms;
}

// Sets how many messages go per send from the turbo choice: 0 gives 1, 1 gives 20 and 2 gives 50.
// Any other index gives 0, and start rejects that value as BadBatch.
int MailingStart::perSend(int turboIndex)
{
    switch (turboIndex) {
    case 0:
        return 1;
    case 1:
        return 20;
    case 2:
        return 50;
    default:
        return 0;
    }
}

// Reads column 0 as the number of selected rows and column 1 as the last id. When the query
// returns no row, the result is 0 and *lastId is left untouched.
qint64 MailingStart::countSelected(const QSqlDatabase& list, qint64* lastId)
{
    QSqlQuery q = Database::exec(list, SendSql::CountSelected);
    if (!q.next())
        return 0;
    if (lastId)
        *lastId = q.value(1).toLongLong();
    return q.value(0).toLongLong();
}

// Checks fail in a fixed order: first no server use or a blank server, then a blank sender
// address, then a security setting that applySecurity rejects. Each failure puts an
// account-specific text in *error. The credentials are set only when the account authenticates.
// *modeName is written only on success.
bool MailingStart::configureSmtp(SmtpComponent& smtp, const SendAccount& a, QString* modeName, QString* error)
{
    if (!a.useSmtp || a.server.trimmed().isEmpty()) {
        *error = SendTexts::text("NoServer").arg(a.nome);
        return false;
    }
    if (a.email.trimmed().isEmpty()) {
        *error = SendTexts::text("NoAddress").arg(a.nome);
        return false;
    }
    smtp.SetTimeout(10);
    smtp.SetServerAddress(a.server.trimmed());
    if (a.auth) {
        smtp.SetUserName(a.user);
        smtp.SetPassword(a.password);
    }
    // Port and security apply to every server account, with or without authentication.
    if (!SenderAccounts::applySecurity(smtp, a)) {
        *error = SendTexts::text("UnknownSecurity").arg(a.nome).arg(a.tipoSsl);
        return false;
    }
    *modeName = QString::fromLatin1(securityModeName(a.tipoSsl));
    return true;
}

std::optional<Mailing> MailingStart::start(const MessageLoader::Loaded& message, const SendAccount& account,
                                           const MailingOptions& options, SmtpComponent& smtp, const QSqlDatabase& list,
                                           const QSqlDatabase& stats, const QString& historyFolder,
                                           const QString& trackingBase, QString* error, const SupportLog& support,
                                           const Notice& notice)
{
    // Support lines are dropped when no support log is given.
    auto line = [&support](const QString& text) {
        if (support)
            support(text);
    };
    // Returns the empty result for every failure. The reason is stored only when an error pointer
    // was passed.
    auto fail = [error](const QString& why) -> std::optional<Mailing> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The checks here run before anything is changed, so a failure at this point leaves the SMTP
    // component and both databases untouched.
    if (!QFileInfo(message.path).isFile())
        return fail(SendTexts::text("NoMessageFile").arg(QDir::toNativeSeparators(message.path)));
    if (account.id <= 0 && account.email.isEmpty())
        return fail(SendTexts::text("NoAccount"));
    if (options.readCounter && trackingBase.trimmed().isEmpty())
        return fail(SendTexts::text("NoTracking"));
    if (const QString why = smtp.unavailableReason(); !why.isEmpty())
        return fail(why);

    Mailing m;
    m.perSend = perSend(options.turboIndex);
    if (m.perSend <= 0)
        return fail(SendTexts::text("BadBatch"));
    // Turbo means any batch larger than one message. Index 0 sends one message at a time and does
    // not count as turbo.
    m.turbo = options.turboIndex >= 1;
    m.intervalMs = pauseMs(options.pauseText);
    m.key = MergeTags::Crea_KEY_INVIO_RND();
    m.sender = account.email.trimmed();
    m.readCounter = options.readCounter;
    m.trackingBase = trackingBase;

    // The component is reset before any setting so that nothing from a previous mailing carries
    // over.
    smtp.Reset();
    smtp.SetAsynchronous(1);
    smtp.SetHeloName(bFunctions::GetNamePC().trimmed());
    appLog("3 - Imposto SMTP");
    QString mode, why;
    const bool configured = configureSmtp(smtp, account, &mode, &why);
    // The account lines are logged before the configuration result is checked, so the support log
    // shows the settings even when configuration failed.
    for (const QString& l : accountLines(account))
        line(l);
    if (!configured)
        return fail(why);

    appLog("4 - Leggo messaggio");
    line(QStringLiteral(" - Start read message"));
    m.subject = message.file.subject;
    smtp.SetPriority(MessageFile::smtpPriority(message.file.priority));
    line(QStringLiteral(" - MessagePriority: ") + message.file.priority);
    smtp.AddHeader(QStringLiteral("X-MimeOLE"), QStringLiteral("Produced By Microsoft MimeOLE"));
    smtp.SetMailerName(QStringLiteral("Microsoft Office Outlook 12.0"));

    // Attachments: one no longer in the work folder (or unreadable there) is
    // told to the user and the mailing goes on without it.
    smtp.ClearAttachments();
    QList<QPair<QString, QString>> attachments; // path, name
    // An attachment is used only when its unpacked file exists and can be opened for reading. Its
    // stored name is the file-name part of the message's attachment line.
    for (int i = 0; i < message.file.attachmentLines.size(); ++i) {
        const QString name = platform::Paths::fileName(message.file.attachmentLines.at(i));
        const QString path = message.unpacked.attachmentFile(i);
        QFile f(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
            if (notice)
                notice(bVAR::msgAllegatocancellato1 + name + bVAR::msgAllegatocancellato2);
            continue;
        }
        attachments.append({path, name});
        smtp.AddAttachment(path, name);
        line(QStringLiteral(" - AddAttachment: ") + name);
    }

    // Inline images: each distinct readable local file becomes one part, its
    // references "cid:"; a reference to a file that cannot be read stays as it is.
    HtmlDocument doc(message.body);
    QStringList files, ids, unreadable;
    // Blank and remote references are left alone.
    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (r.value.trimmed().isEmpty() || UnpackedMessage::isRemote(r.value))
            continue;
        const QString file = r.value.trimmed();
        // The unreadable list makes each failing file be tried only once.
        if (unreadable.contains(file))
            continue;
        // A file referenced several times is added once. For example, two img tags pointing at the
        // same logo share the one cid id that AddInlineFile returned the first time.
        qsizetype idx = files.indexOf(file);
        if (idx < 0) {
            QFile f(file);
            if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
                unreadable << file;
                continue;
            }
            files << file;
            ids << smtp.AddInlineFile(file);
            idx = files.size() - 1;
        }
        doc.setAttribute(r.element, r.attribute, QStringLiteral("cid:") + ids.at(idx));
    }
    line(QStringLiteral(" - Tot.FileInPath: ") + QString::number(files.size()));
    // corpoHtml is the HTML with the cid references in place. The plain-text part is taken from
    // that same rewritten HTML.
    const QString corpoHtml = doc.toHtml() + QStringLiteral("\r\n");
    m.text = HtmlDocument(corpoHtml).bodyText() + QStringLiteral("\r\n");
    line(QStringLiteral(" - End read message"));

    appLog("5 - Imposto Mittente");
    // The sender address also becomes the return path.
    smtp.SetSenderName(account.nome);
    smtp.SetSenderAddress(m.sender);
    smtp.SetReturnPath(m.sender);
    line(QStringLiteral(" - Sender <%1> '%2'").arg(account.email, account.nome));
    if (options.replyTo) {
        smtp.SetReplyTo(options.replyAddress);
        line(QStringLiteral(" - ReplyTo <%1>").arg(options.replyAddress));
    }
    if (options.readReceipt) {
        smtp.SetReadReceipt(true);
        line(QStringLiteral(" - RequestReadReceipt = True"));
    }

    // Recipients and history: one transaction on the statistics database; the
    // detail database is made before it commits, so either both exist or neither.
    try {
        appLog("8 - Imposto Carico il recordset con i dati del destinatario");
        // The count runs before the transaction opens. With no selected recipient, the function
        // returns without writing any history.
        m.total = countSelected(list, &m.lastId);
        if (m.total <= 0)
            return fail(SendTexts::text("NoRecipient"));
        appLog("9 - History");
        platform::Transaction tx(stats);
        const QDateTime now = QDateTime::currentDateTime();
        appLog("9 - History - Prima di hRs.Open");
        appLog("9 - History - Dopo di hRs.Open");
        appLog("9 - History - Prima di hRs.AddNew");
        appLog("9 - History - Dopo di hRs.AddNew");
        appLog("9 - History - Prima di hRs.Update");
        // The values go in the order SendSql::InsertMailing expects. The subject is cut to 255
        // characters. The turbo count is NULL when turbo is off, and the reply-to address is empty
        // when reply-to is off.
        Database::exec(stats, SendSql::InsertMailing,
                       {account.nome, account.email, now.date().toString(Qt::ISODate),
                        now.time().toString(QStringLiteral("HH:mm:ss")), m.total, double(m.intervalMs),
                        options.replyTo ? 1 : 0, options.replyTo ? options.replyAddress : QString(), m.turbo ? 1 : 0,
                        m.turbo ? QVariant(m.perSend) : QVariant(), m.subject.left(255), corpoHtml, smtp.GetPriority(),
                        m.key});
        appLog("9 - History - Dopo di hRs.Update");
        // The new id is read on the same connection, inside the transaction that made the row.
        m.id = Database::scalar(stats, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        // The total size is the HTML's character count plus each attachment's byte size. For
        // example, 10,000 characters of HTML and a 50,000-byte file give 60,000.
        double total = corpoHtml.size();
        appLog("9 - History - Allegati");
        for (const auto& a : attachments) {
            const double size = double(QFileInfo(a.first).size());
            Database::exec(stats, SendSql::InsertAttachment, {m.id, a.second, a.first, size});
            total += size;
        }
        appLog("9 - History - Tot size");
        Database::exec(stats, SendSql::SetTotalSize, {total, m.id});

        QDir().mkpath(historyFolder);
        m.detailPath = platform::Paths::withSlash(historyFolder) + QString::number(m.id) + QStringLiteral(".mdb");
        // A leftover file with the same name, together with its -wal and -shm companions, is
        // removed so that the new detail database starts empty.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m.detailPath + QString::fromLatin1(suffix));
        const QString conn = QStringLiteral("send-detail-create-%1").arg(m.id);
        try {
            // Small pages: the engine commits a row or two per message, and
            // every commit writes (and checksums) whole pages.
            QSqlDatabase detail = Database::open(m.detailPath, conn, HistorySchema::DetailPageSize);
            HistorySchema::createDetail(detail);
            // The local handle is released before the connection is closed by name.
            detail = QSqlDatabase();
            Database::close(conn);
        } catch (...) {
            Database::close(conn);
            QFile::remove(m.detailPath);
            throw;
        }
        tx.commit();
        line(QStringLiteral(" "));
    } catch (const platform::DatabaseError& e) {
        bError::Log_WriteFree(QStringLiteral("frmInvia.cmdInvia_Click() - 9 - History - Errore: ") + e.text());
        return fail(SendTexts::text("HistoryFailed").arg(e.text()));
    }

    appLog("10 - Correggo il contenuto del corpo (Tag READCOUNTER - Elimino il DESIGNTIMESP=\"-1\")");
    // The read-counter tag is inserted first, according to the option, and then the DESIGNTIMESP
    // attribute is removed from that result.
    m.html = MergeTags::EliminaTag_DESIGNTIMESP(MergeTags::InserisciTag_READCOUNTER(corpoHtml, options.readCounter));
    return m;
}

// Returns how many mailings were closed. Each one is updated on its own, without a surrounding
// transaction.
int MailingStart::closeUnfinished(const QSqlDatabase& stats, const QString& historyFolder)
{
    int closed = 0;
    try {
        // All rows are read and the query is released before any update runs on the same
        // statistics connection.
        QList<QPair<qint64, qint64>> rows;
        QSqlQuery q = Database::exec(stats, SendSql::UnfinishedMailings);
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
        q = QSqlQuery();
        for (const auto& r : rows) {
            qint64 sent = 0, failed = 0;
            const QString path =
                platform::Paths::withSlash(historyFolder) + QString::number(r.first) + QStringLiteral(".mdb");
            // When a mailing has no detail file, sent and failed stay 0, so all of its count is
            // recorded as remaining.
            if (QFileInfo(path).isFile()) {
                const QString conn = QStringLiteral("send-close-%1").arg(r.first);
                try {
                    QSqlDatabase d = Database::openExisting(path, conn);
                    // Messages that went out without an answer (the program
                    // ended meanwhile): their recipients, already deselected,
                    // keep a row that says so.
                    Database::exec(d, SendSql::InFlightNotConfirmed,
                                   {SendEngine::textNotConfirmed(), SendEngine::TextInFlight});
                    QSqlQuery c = Database::exec(d, SendSql::DetailCounts);
                    if (c.next()) {
                        sent = c.value(0).toLongLong();
                        failed = c.value(1).toLongLong();
                    }
                } catch (const platform::DatabaseError& e) {
                    // An unreadable detail file: the mailing closes with what is known (nothing).
                    bError::Log_WriteFree(QStringLiteral("MailingStart.closeUnfinished() - ") + e.text());
                }
                // The named connection is closed whether the detail reads succeeded or failed.
                Database::close(conn);
            }
            const QDateTime now = QDateTime::currentDateTime();
            // Remaining is the second column minus sent and failed, never below 0. For example,
            // 100 − 60 − 5 gives 35.
            Database::exec(stats, SendSql::SetHistory,
                           {now.date().toString(Qt::ISODate), now.time().toString(QStringLiteral("HH:mm:ss")), sent,
                            failed, qMax<qint64>(0, r.second - sent - failed), r.first});
            ++closed;
        }
    } catch (const platform::DatabaseError&) {
        // The history stays as it is; the next start tries again.
    }
    return closed;
}
