#include "editor/SpamTestMessage.h"

#include "mailaccounts/cAccBase.h"
#include "mailaccounts/cAccMitt.h"
#include "messagefile/BodyImages.h"
#include "messagefile/HtmlDocument.h"
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SmtpComponent.h"
#include "platform/SmtpMimeComposer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

SpamTestAccount fromCurrent(const cAccMitt& a)
{
    SpamTestAccount s;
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

const QString Marker = QStringLiteral("<READCOUNTER>");

} // namespace

QString SpamTestAccount::caption() const
{
    return nome + QStringLiteral(" [") + email + u']';
}

QList<SpamTestAccount> SpamTestMessage::CaricaElencoAccount(const QSqlDatabase& accountDb, QString* error)
{
    QList<SpamTestAccount> out;
    if (!accountDb.isValid() || !accountDb.isOpen())
        return out;
    try {
        cAccMitt acc;
        acc.setAccountConnection(accountDb);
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
        if (error)
            *error = e.text();
    }
    return out;
}

std::optional<SpamTestAccount> SpamTestMessage::CaricaAccountDaId(const QSqlDatabase& accountDb, qint64 id,
                                                                  QString* error)
{
    if (!accountDb.isValid() || !accountDb.isOpen())
        return std::nullopt;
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

QString SpamTestMessage::InserisciTag_READCOUNTER(const QString& html, bool counterOn)
{
    QString s = html;
    s.remove(Marker);
    if (counterOn) {
        s.replace(QStringLiteral("</BODY>"), Marker + QStringLiteral("</BODY>"));
        s.replace(QStringLiteral("</body>"), Marker + QStringLiteral("</body>"));
        s.replace(QStringLiteral("</Body>"), Marker + QStringLiteral("</Body>"));
    }
    return s;
}

QString SpamTestMessage::EliminaTag_DESIGNTIMESP(const QString& html)
{
    QString s = html;
    for (const char* t : {"DESIGNTIMESP=\"-1\"", "designtimesp=\"-1\"", "DESIGNTIMESP='-1'", "designtimesp='-1'",
                          "DESIGNTIMESP=-1", "designtimesp=-1"})
        s.remove(QString::fromLatin1(t));
    return s;
}

QString SpamTestMessage::counterImage(const QString& counterHost)
{
    return QStringLiteral("<img height=\"0\" hspace=\"0\" width=\"0\" align=\"absMiddle\" border=\"0\" SRC=\"") +
           QStringLiteral("http://") + counterHost + QStringLiteral("/readcount.asp") +
           QStringLiteral("?KEY_INVIO_RND=0000&KEY_INVIO_MITT=000&KEY_INVIO_IDINV=000&KEY_INVIO_DEST=000") +
           QStringLiteral("\" style=\"width:0px; height:0px; visibility:hidden;\" />");
}

QString SpamTestMessage::SostituisciTag_READCOUNTER(const QString& html, bool counterOn, const QString& counterHost)
{
    if (!counterOn)
        return html;
    QString s = html;
    s.replace(Marker, counterImage(counterHost));
    return s;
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
    if (url.port() > 0)
        host += u':' + QString::number(url.port());
    return host;
}

QString SpamTestMessage::displayName(const QString& first, const QString& second, const QString& address)
{
    if (!first.isEmpty())
        return first;
    if (!second.isEmpty())
        return second;
    return address;
}

void SpamTestMessage::setupServer(SmtpComponent& smtp, const SpamTestAccount& a, const QString& heloName)
{
    smtp.SetHeloName(heloName.trimmed());
    if (a.useSmtp) {
        smtp.SetTimeout(10);
        smtp.SetServerAddress(a.server);
        if (a.auth) {
            smtp.SetUserName(a.user);
            smtp.SetPassword(a.password);
            switch (a.tipoSsl) {
            case 0:
                smtp.DisableSecureLayer();
                smtp.SetServerPort(a.porta);
                break;
            case 1:
                smtp.EnableSecureLayer();
                smtp.SetSecureStartMode(0);
                smtp.SetServerPort(a.porta);
                break;
            case 2:
                smtp.EnableSecureLayer();
                smtp.SetSecureStartMode(1);
                smtp.SetServerPort(a.porta);
                break;
            case 3:
                smtp.EnableSecureLayer();
                smtp.SetSecureStartMode(1);
                smtp.SetAutoSecurity(true);
                break;
            default:
                break;
            }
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
    auto step = [&progress](int value) {
        if (progress)
            progress(value);
    };
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile::remove(emlPath); // a file of an earlier run is never taken for this one
    if (options.readCounter && options.counterHost.trimmed().isEmpty())
        return fail(QStringLiteral("No read-tracking server is set (\"Tracking\" in Servers.ini)."));

    QString why;
    const std::optional<MessageFile> copy = MessageFile::read(copyPath, &why);
    if (!copy)
        return fail(why);
    QDir files(filesFolder);
    if ((files.exists() && !files.removeRecursively()) || !QDir().mkpath(filesFolder))
        return fail(QStringLiteral("%1: the folder cannot be prepared").arg(QDir::toNativeSeparators(filesFolder)));
    const UnpackedMessage unpacked = UnpackedMessage::unpack(*copy, platform::Paths::withSlash(filesFolder));
    step(20);

    smtp.Reset();
    smtp.SetAsynchronous(1);
    setupServer(smtp, account, options.heloName);
    step(30);

    smtp.SetPriority(MessageFile::smtpPriority(copy->priority));
    smtp.AddHeader(QStringLiteral("X-MimeOLE"), QStringLiteral("Produced By Microsoft MimeOLE"));
    smtp.SetMailerName(QStringLiteral("Microsoft Office Outlook 12.0"));
    smtp.ClearAttachments();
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
        qsizetype idx = inlineFiles.indexOf(file);
        if (idx < 0) {
            inlineFiles << file;
            ids << smtp.AddInlineFile(file);
            idx = inlineFiles.size() - 1;
        }
        doc.setAttribute(r.element, r.attribute, QStringLiteral("cid:") + ids.at(idx));
    }
    const QString corpoHtml = doc.toHtml() + QStringLiteral("\r\n");
    const QString corpoText = HtmlDocument(corpoHtml).bodyText() + QStringLiteral("\r\n");
    step(50);

    smtp.SetSenderName(account.nome);
    smtp.SetSenderAddress(account.email);
    smtp.SetReturnPath(account.email);
    if (options.replyTo)
        smtp.SetReplyTo(options.replyAddress);
    if (options.readReceipt)
        smtp.SetReadReceipt(true);
    const QString html = EliminaTag_DESIGNTIMESP(InserisciTag_READCOUNTER(corpoHtml, options.readCounter));
    smtp.SetCharset(QStringLiteral("utf-8"));
    const QString name = options.recipientName.trimmed();
    const QString address = options.recipientAddress.trimmed();
    smtp.SetBodyFormat(1);
    smtp.SetHtmlBody(SostituisciTag_READCOUNTER(html, options.readCounter, options.counterHost.trimmed()));
    smtp.SetTextBody(corpoText);
    smtp.SetSubject(copy->subject);
    smtp.AddRecipient(displayName(name, name, address), address, 0);

    QFile::remove(emlPath);
    step(60);
    QByteArray bytes;
    SmtpMimeComposer composer;
    if (!composer.compose(smtp.mail(), &bytes, &why))
        return fail(why);
    QSaveFile out(emlPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(emlPath), out.errorString()));
    step(70);
    return true;
}
