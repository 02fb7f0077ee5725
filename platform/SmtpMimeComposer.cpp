/*
 * Builds the complete bytes of one mail message, with CRLF line ends. compose() writes the
 * headers: each value goes through oneLine() and is then either kept as ASCII or turned into UTF-8
 * encoded words. It then builds a body tree of base64 parts with up to three multipart levels,
 * each wrapping the one before: alternative for text and HTML, related for inline files and mixed
 * for attachments. filePart() builds the file parts and keeps each one in m_parts, so later
 * messages reuse it until clearCache() empties the cache.
 */
#include "platform/SmtpMimeComposer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTimeZone>

namespace {

// Boundaries and message ids only need to be unique: a generator seeded once
// from the system's source spares a system call per token.
QByteArray randomToken(int bytes)
{
    // Each thread has its own generator, seeded from the system source the first time that thread
    // asks for a token.
    thread_local QRandomGenerator gen(QRandomGenerator::system()->generate());
    QByteArray b(bytes, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, so it fills bytes/4 words; with the 16 and 12 used here
    // every byte is written, and toHex then gives 32 or 24 hex characters.
    gen.fillRange(reinterpret_cast<quint32*>(b.data()), bytes / 4);
    return b.toHex();
}

bool isPlainAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

QByteArray rfc2822Date()
{
    // One text per second is enough.
    thread_local qint64 second = -1;
    thread_local QByteArray text;
    const QDateTime now = QDateTime::currentDateTime();
    // The text is reused while the second is unchanged; both cache values are thread_local, so no
    // lock is needed.
    if (now.toSecsSinceEpoch() == second)
        return text;
    second = now.toSecsSinceEpoch();
    // offsetFromUtc is in seconds: -18000 gives -300 minutes, written as -0500, and 5400 gives
    // +0130.
    const int offset = now.offsetFromUtc() / 60;
    const QLocale c = QLocale::c();
    text = c.toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           QStringLiteral("%1%2%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    return text;
}

QByteArray cleanAddress(const QString& address)
{
    QString a = SmtpMimeComposer::oneLine(address).trimmed();
    a.remove(u'<');
    a.remove(u'>');
    a.remove(u' ');
    return a.toUtf8();
}

QByteArray mimeTypeOf(const QString& path)
{
    // One database serves all calls, and matching by extension alone means the file's contents are
    // never examined.
    static const QMimeDatabase db;
    const QString t = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return t.isEmpty() ? QByteArrayLiteral("application/octet-stream") : t.toLatin1();
}

// A file name parameter: plain when it is simple ASCII, else RFC 2231.
QByteArray nameParameter(const char* key, const QString& name)
{
    // Quotes and backslashes are dropped rather than escaped, so the plain form can go inside
    // quotes as it is.
    QString n = SmtpMimeComposer::oneLine(name);
    n.remove(u'"');
    n.remove(u'\\');
    if (isPlainAscii(n))
        return QByteArray(key) + "=\"" + n.toLatin1() + '"';
    // The RFC 2231 extended form is the name's UTF-8 bytes percent-encoded, so "é.txt" becomes
    // name*=utf-8''%C3%A9.txt.
    return QByteArray(key) + "*=utf-8''" + n.toUtf8().toPercentEncoding();
}

} // namespace

// Replaces CR, LF and NUL with blanks one for one, so the length is kept and no header value can
// start a new line.
QString SmtpMimeComposer::oneLine(const QString& text)
{
    QString s = text;
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.replace(QChar(0), u' ');
    return s;
}

QByteArray SmtpMimeComposer::base64Lines(const QByteArray& bytes)
{
    const QByteArray b = bytes.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    // Writes 76-character lines, each ending in CRLF, the last one included; empty input gives an
    // empty result.
    for (qsizetype p = 0; p < b.size(); p += 76) {
        out += b.mid(p, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray SmtpMimeComposer::encodeHeaderText(const QString& text)
{
    const QString s = oneLine(text);
    // Short plain ASCII passes unchanged. Text containing "=?" is encoded anyway, so a reader
    // cannot take it for an encoded word.
    if (isPlainAscii(s) && s.size() <= 70 && !s.contains(QStringLiteral("=?")))
        return s.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 each, never splitting a character.
    QByteArray out;
    QByteArray chunk;
    // Emits the pending chunk as one encoded word; every word after the first goes on a folded
    // continuation line (CRLF and a blank).
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?utf-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString ch(s.at(i));
        // A surrogate pair is kept together, so a chunk never ends between its two halves.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size())
            ch += s.at(++i);
        const QByteArray u = ch.toUtf8();
        // 45 bytes become 60 base64 characters, and the 12 characters of wrapping bring each
        // encoded word to 72.
        if (chunk.size() + u.size() > 45)
            flush();
        chunk += u;
    }
    flush();
    return out;
}

// A plain ASCII name goes in quotes with backslashes and quotes escaped, any other name becomes
// encoded words, and an empty name leaves only the bracketed address.
QByteArray SmtpMimeComposer::encodeMailbox(const QString& name, const QString& address)
{
    const QByteArray addr = cleanAddress(address);
    const QString n = oneLine(name).trimmed();
    if (n.isEmpty())
        return '<' + addr + '>';
    if (isPlainAscii(n)) {
        QString q = n;
        q.replace(u'\\', QStringLiteral("\\\\"));
        q.replace(u'"', QStringLiteral("\\\""));
        return '"' + q.toLatin1() + "\" <" + addr + '>';
    }
    return encodeHeaderText(n) + " <" + addr + '>';
}

bool SmtpMimeComposer::filePart(const SmtpFilePart& part, bool isInline, QByteArray* out, QString* error)
{
    // The key joins the kind, path, shown name and content id, so the same file under another name
    // or id is encoded separately.
    const QString key =
        (isInline ? QStringLiteral("i|") : QStringLiteral("a|")) + part.path + u'|' + part.name + u'|' + part.contentId;
    const auto cached = m_parts.constFind(key);
    if (cached != m_parts.cend()) {
        *out += *cached;
        return true;
    }
    QFile f(part.path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(part.path), f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFile::NoError) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(part.path), f.errorString());
        return false;
    }
    const QString name = part.name.isEmpty() ? QFileInfo(part.path).fileName() : part.name;
    QByteArray p;
    p += "Content-Type: " + mimeTypeOf(name) + "; " + nameParameter("name", name) + "\r\n";
    p += "Content-Transfer-Encoding: base64\r\n";
    if (isInline) {
        p += "Content-ID: <" + cleanAddress(part.contentId) + ">\r\n";
        p += "Content-Disposition: inline; " + nameParameter("filename", name) + "\r\n";
    } else {
        p += "Content-Disposition: attachment; " + nameParameter("filename", name) + "\r\n";
    }
    p += "\r\n";
    p += base64Lines(bytes);
    m_parts.insert(key, p);
    *out += p;
    return true;
}

bool SmtpMimeComposer::compose(const SmtpMail& mail, QByteArray* out, QString* error)
{
    QByteArray m;
    m.reserve(mail.htmlBody.size() * 2 + 4096);
    m += "Date: " + rfc2822Date() + "\r\n";
    m += "From: " + encodeMailbox(mail.senderName, mail.senderAddress) + "\r\n";
    QList<QByteArray> to, cc;
    for (const SmtpRecipient& r : mail.recipients) {
        if (r.kind == SmtpRecipient::To)
            to << encodeMailbox(r.name, r.address);
        else if (r.kind == SmtpRecipient::Cc)
            cc << encodeMailbox(r.name, r.address);
    }
    // With no To recipient the header gets the empty group "undisclosed-recipients:;". Bcc
    // recipients appear in no header line.
    m += "To: " + (to.isEmpty() ? QByteArrayLiteral("undisclosed-recipients:;") : to.join(",\r\n ")) + "\r\n";
    if (!cc.isEmpty())
        m += "Cc: " + cc.join(",\r\n ") + "\r\n";
    if (!mail.replyTo.trimmed().isEmpty())
        m += "Reply-To: <" + cleanAddress(mail.replyTo) + ">\r\n";
    m += "Subject: " + encodeHeaderText(mail.subject) + "\r\n";
    // Takes what follows the '@'. Without one, indexOf gives -1 and the whole cleaned address
    // becomes the domain; an empty address falls back to localhost.
    const QByteArray domain = cleanAddress(mail.senderAddress).mid(cleanAddress(mail.senderAddress).indexOf('@') + 1);
    m += "Message-ID: <" + randomToken(16) + '@' + (domain.isEmpty() ? QByteArrayLiteral("localhost") : domain) +
         ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "X-Priority: " + QByteArray::number(mail.priority) + "\r\n";
    // Priority 1 adds high importance and 4 or more adds low; any other value gets only the
    // X-Priority line.
    if (mail.priority == 1)
        m += "Importance: high\r\n";
    else if (mail.priority >= 4)
        m += "Importance: low\r\n";
    if (!mail.mailer.isEmpty())
        m += "X-Mailer: " + encodeHeaderText(mail.mailer) + "\r\n";
    if (mail.readReceipt)
        m += "Disposition-Notification-To: <" + cleanAddress(mail.senderAddress) + ">\r\n";
    // Colons and blanks are removed from extra header names, and a name left empty is skipped; the
    // values are encoded like the subject.
    for (const auto& h : mail.headers) {
        QString name = oneLine(h.first).trimmed();
        name.remove(u':');
        name.remove(u' ');
        if (!name.isEmpty())
            m += name.toLatin1() + ": " + encodeHeaderText(h.second) + "\r\n";
    }

    // Body tree: mixed[ related[ alternative[text, html], inline... ], attachments... ]
    auto textPart = [](const QByteArray& subtype, const QString& text) {
        return "Content-Type: text/" + subtype + "; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
               base64Lines(text.toUtf8());
    };
    QByteArray body;
    // Without HTML only the plain text is sent, and with HTML but a blank text body only the HTML;
    // otherwise both go in as alternatives.
    if (!mail.html) {
        body = textPart("plain", mail.textBody);
    } else if (mail.textBody.trimmed().isEmpty()) {
        body = textPart("html", mail.htmlBody);
    } else {
        const QByteArray b = "alt_" + randomToken(12);
        body = "Content-Type: multipart/alternative; boundary=\"" + b + "\"\r\n\r\n";
        body += "--" + b + "\r\n" + textPart("plain", mail.textBody);
        body += "--" + b + "\r\n" + textPart("html", mail.htmlBody);
        body += "--" + b + "--\r\n";
    }
    // The related level exists only for HTML mail; the inline files of a plain-text mail are left
    // out.
    if (mail.html && !mail.inlineFiles.isEmpty()) {
        const QByteArray b = "rel_" + randomToken(12);
        QByteArray rel = "Content-Type: multipart/related; boundary=\"" + b + "\"\r\n\r\n";
        rel += "--" + b + "\r\n" + body;
        for (const SmtpFilePart& p : mail.inlineFiles) {
            rel += "--" + b + "\r\n";
            // An unreadable file fails the whole message: filePart sets *error, *out is left
            // untouched, and parts built before stay cached.
            if (!filePart(p, true, &rel, error))
                return false;
        }
        rel += "--" + b + "--\r\n";
        body = rel;
    }
    if (!mail.attachments.isEmpty()) {
        const QByteArray b = "mix_" + randomToken(12);
        QByteArray mix = "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
        mix += "--" + b + "\r\n" + body;
        for (const SmtpFilePart& p : mail.attachments) {
            mix += "--" + b + "\r\n";
            if (!filePart(p, false, &mix, error))
                return false;
        }
        mix += "--" + b + "--\r\n";
        body = mix;
    }
    m += body;
    *out = std::move(m);
    return true;
}
