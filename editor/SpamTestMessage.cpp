/*
 * Turns the saved copy of the message being edited into one composed e-mail file for the spam
 * test, without sending anything. build reads the copy, unpacks its embedded files into a freshly
 * emptied folder, and then loads the caller's SmtpComponent step by step: server set-up through
 * setupServer, priority, headers, attachments, inline pictures, bodies, sender and recipient.
 * SmtpMimeComposer then turns smtp.mail() into bytes, and a QSaveFile writes them to emlPath. The
 * component is reset first, so settings from an earlier use of it do not carry over. The two
 * account loaders return empty results on an invalid or closed database instead of querying it.
 */
#include "editor/SpamTestMessage.h"

#include "mailaccounts/SenderAccounts.h"
#include "messagefile/BodyImages.h"
#include "messagefile/HtmlDocument.h"
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/Paths.h"
#include "platform/SmtpComponent.h"
#include "platform/SmtpMimeComposer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// True only when the handle refers to a valid connection and that connection is open; otherwise
// the loaders below skip the query.
bool isOpen(const QSqlDatabase& db)
{
    return db.isValid() && db.isOpen();
}

} // namespace

// An unusable database gives an empty list and leaves *error untouched.
QList<SpamTestAccount> SpamTestMessage::CaricaElencoAccount(const QSqlDatabase& accountDb, QString* error)
{
    return isOpen(accountDb) ? SenderAccounts::listTested(accountDb, error) : QList<SpamTestAccount>();
}

// Same guard: a closed or invalid database gives nullopt without writing *error.
std::optional<SpamTestAccount> SpamTestMessage::CaricaAccountDaId(const QSqlDatabase& accountDb, qint64 id,
                                                                  QString* error)
{
    return isOpen(accountDb) ? SenderAccounts::load(accountDb, id, error) : std::nullopt;
}

// A zero-size, hidden image whose source is readcount.asp on counterHost, always over http and
// always with the same fixed query keys; counterHost is inserted as given, with no escaping.
QString SpamTestMessage::counterImage(const QString& counterHost)
{
    return QStringLiteral("<img height=\"0\" hspace=\"0\" width=\"0\" align=\"absMiddle\" border=\"0\" SRC=\"") +
           QStringLiteral("http://") + counterHost + QStringLiteral("/readcount.asp") +
           QStringLiteral("?KEY_INVIO_RND=0000&KEY_INVIO_MITT=000&KEY_INVIO_IDINV=000&KEY_INVIO_DEST=000") +
           QStringLiteral("\" style=\"width:0px; height:0px; visibility:hidden;\" />");
}

// With the counter off the html comes back unchanged; otherwise ReadCounter gets the image built
// for counterHost.
QString SpamTestMessage::SostituisciTag_READCOUNTER(const QString& html, bool counterOn, const QString& counterHost)
{
    return counterOn ? ReadCounter(html, counterImage(counterHost), true) : html;
}

QString SpamTestMessage::hostOf(const QString& baseUrl)
{
    QString base = baseUrl.trimmed();
    if (base.isEmpty())
        return {};
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("http://"));
    const QUrl url(base);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':')) // an IPv6 address
        host = u'[' + host + u']';
    // port() is -1 when the URL names no port, so only an explicit port is appended and a scheme's
    // default port is never written out.
    if (url.port() > 0)
        host += u':' + QString::number(url.port());
    return host;
}

// Returns the first non-empty value in order; nothing is trimmed here, so a name made only of
// spaces still counts as given.
QString SpamTestMessage::displayName(const QString& first, const QString& second, const QString& address)
{
    if (!first.isEmpty())
        return first;
    if (!second.isEmpty())
        return second;
    return address;
}

// The HELO name is set for every account. With useSmtp but no auth, the user name and password are
// left as they are; in build they follow smtp.Reset(). Without useSmtp, the address and
// credentials are blanked, the port is set to 25 and the secure layer is turned off.
void SpamTestMessage::setupServer(SmtpComponent& smtp, const SpamTestAccount& a, const QString& heloName)
{
    smtp.SetHeloName(heloName.trimmed());
    if (a.useSmtp) {
        smtp.SetTimeout(10);
        smtp.SetServerAddress(a.server);
        if (a.auth) {
            smtp.SetUserName(a.user);
            smtp.SetPassword(a.password);
            SenderAccounts::applySecurity(smtp, a);
        }
    } else {
        smtp.SetServerAddress(QString());
        smtp.SetServerPort(25);
        smtp.SetUserName(QString());
        smtp.SetPassword(QString());
        smtp.DisableSecureLayer();
    }
}

bool SpamTestMessage::build(const QString& copyPath, const QString& filesFolder, const SpamTestAccount& account,
                            const SpamTestOptions& options, SmtpComponent& smtp, const QString& emlPath, QString* error,
                            const std::function<void(int)>& progress)
{
    // progress may be an empty std::function; it is then skipped, so callers can pass {}.
    auto step = [&progress](int value) {
        if (progress)
            progress(value);
    };
    // Every failure goes through fail, which writes the reason only when error is non-null and
    // always yields false.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile::remove(emlPath); // a file of an earlier run is never taken for this one
    // This check comes before any reading or unpacking, so a missing host fails with no files
    // touched beyond the removed eml.
    if (options.readCounter && options.counterHost.trimmed().isEmpty())
        return fail(QStringLiteral("No read-tracking server is set (\"Tracking\" in Servers.ini)."));

    QString why;
    const std::optional<MessageFile> copy = MessageFile::read(copyPath, &why);
    if (!copy)
        return fail(why);
    QDir files(filesFolder);
    // An existing folder must be deleted whole before it is recreated, so the unpack never mixes
    // with files from an earlier run; a failed delete or create stops the build.
    if ((files.exists() && !files.removeRecursively()) || !QDir().mkpath(filesFolder))
        return fail(QStringLiteral("%1: the folder cannot be prepared").arg(QDir::toNativeSeparators(filesFolder)));
    const UnpackedMessage unpacked = UnpackedMessage::unpack(*copy, platform::Paths::withSlash(filesFolder));
    step(20);

    // Reset comes first, then asynchronous mode, then the server, so every setting below lands on
    // a cleared component.
    smtp.Reset();
    smtp.SetAsynchronous(1);
    setupServer(smtp, account, options.heloName);
    step(30);

    smtp.SetPriority(MessageFile::smtpPriority(copy->priority));
    smtp.AddHeader(QStringLiteral("X-MimeOLE"), QStringLiteral("Produced By Microsoft MimeOLE"));
    smtp.SetMailerName(QStringLiteral("Microsoft Office Outlook 12.0"));
    smtp.ClearAttachments();
    // Attachment line i maps by index to unpacked file i. When the unpack produced none, the
    // trimmed line itself is used as the path. The shown name is always the file-name part of the
    // line.
    for (int i = 0; i < copy->attachmentLines.size(); ++i) {
        const QString line = copy->attachmentLines.at(i);
        QString path = unpacked.attachmentFile(i);
        if (path.isEmpty())
            path = line.trimmed();
        smtp.AddAttachment(path, platform::Paths::fileName(line.trimmed()));
    }
    step(40);

    // Each distinct local picture becomes one inline part; its references "cid:".
    HtmlDocument doc(copy->body);
    QStringList inlineFiles, ids;
    // Blank and remote references are skipped. A local one is looked up first among the unpacked
    // images, then through BodyImages::localPath against the unpack folder.
    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (r.value.trimmed().isEmpty() || UnpackedMessage::isRemote(r.value))
            continue;
        QString file = unpacked.imageFile(r.value);
        if (file.isEmpty()) {
            const QString local = BodyImages::localPath(r.value, unpacked.folder());
            if (local.isEmpty() || !QFileInfo(local).isFile())
                continue; // no such file: the reference stays as written
            file = local;
        }
        // inlineFiles and ids stay parallel: ids[i] is the part id returned for inlineFiles[i].
        // Two img tags naming the same file therefore make one AddInlineFile call, and both get
        // "cid:" plus that one id.
        qsizetype idx = inlineFiles.indexOf(file);
        if (idx < 0) {
            inlineFiles << file;
            ids << smtp.AddInlineFile(file);
            idx = inlineFiles.size() - 1;
        }
        doc.setAttribute(r.element, r.attribute, QStringLiteral("cid:") + ids.at(idx));
    }
    const QString corpoHtml = doc.toHtml() + QStringLiteral("\r\n");
    // The text body is derived from the already rewritten HTML rather than the original body; both
    // bodies end with a CRLF.
    const QString corpoText = HtmlDocument(corpoHtml).bodyText() + QStringLiteral("\r\n");
    step(50);

    smtp.SetSenderName(account.nome);
    smtp.SetSenderAddress(account.email);
    smtp.SetReturnPath(account.email);
    // The reply address is used as typed, without the trimming the recipient fields get.
    if (options.replyTo)
        smtp.SetReplyTo(options.replyAddress);
    if (options.readReceipt)
        smtp.SetReadReceipt(true);
    // Order of steps: InserisciTag_READCOUNTER runs on the body, then EliminaTag_DESIGNTIMESP, and
    // only then, in SetHtmlBody below, SostituisciTag_READCOUNTER with the trimmed host.
    const QString html = EliminaTag_DESIGNTIMESP(InserisciTag_READCOUNTER(corpoHtml, options.readCounter));
    smtp.SetCharset(QStringLiteral("utf-8"));
    const QString name = options.recipientName.trimmed();
    const QString address = options.recipientAddress.trimmed();
    smtp.SetBodyFormat(1);
    smtp.SetHtmlBody(SostituisciTag_READCOUNTER(html, options.readCounter, options.counterHost.trimmed()));
    smtp.SetTextBody(corpoText);
    smtp.SetSubject(copy->subject);
    // Since name is passed as both choices, the display name is the trimmed recipient name, or the
    // address when the name is empty.
    smtp.AddRecipient(displayName(name, name, address), address, 0);

    // Removed again just before composing, so a composing or saving failure leaves no eml file
    // behind.
    QFile::remove(emlPath);
    step(60);
    QByteArray bytes;
    SmtpMimeComposer composer;
    if (!composer.compose(smtp.mail(), &bytes, &why))
        return fail(why);
    // QSaveFile writes to a temporary file and replaces emlPath only on commit, so a short write
    // or a failed commit leaves no partial message; errorString gives the cause.
    QSaveFile out(emlPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(emlPath), out.errorString()));
    step(70);
    return true;
}
