/*
 * Reads a raw message into an InboundMessage. parse first checks the size and multipart limits
 * with linear scans, then splits off the top-level header block, unfolds it into one field a line,
 * and keeps the first value of each lower-cased name, decoding the subject and sender. Only a
 * message within the limits is passed on to the mail module's readInbound; without that module the
 * message keeps its headers. The static helpers htmlText, bareAddress and parseFieldBlocks work on
 * their text alone and share no state.
 */
#include "mailaccounts/InboundMessage.h"

#include "platform/MimeModule.h"

#include <cstring>

namespace {

// A header value with its encoded words decoded (UTF-8 as it stands when the
// mail module is missing: the message is still listed by its raw text).
QString decodeText(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (const platform::MimeModuleApi* mime = platform::mimeModule())
        return mime->decodeHeader(bytes);
    return value;
}

} // namespace

// A line starting with a blank continues the previous field and is joined to it by one space. A
// continuation that comes before any field is kept as its own line, and empty lines are dropped.
// Bytes are read as Latin-1, so encoded words are still undecoded here.
QStringList InboundMessage::unfoldedLines(const QByteArray& block)
{
    QStringList lines;
    const QList<QByteArray> raw = block.split('\n');
    for (QByteArray l : raw) {
        if (l.endsWith('\r'))
            l.chop(1);
        if ((l.startsWith(' ') || l.startsWith('\t')) && !lines.isEmpty())
            lines.last() += QLatin1Char(' ') + QString::fromLatin1(l.trimmed());
        else if (!l.isEmpty())
            lines << QString::fromLatin1(l);
    }
    return lines;
}

// The block ends at whichever blank line comes first, CRLF or bare LF. For example, with "\n\n" at
// 40 and "\r\n\r\n" at 90, the block is the first 40 bytes. Without any blank line the whole
// message is the block.
QByteArray InboundMessage::headerBlock(const QByteArray& raw)
{
    qsizetype end = raw.indexOf("\r\n\r\n");
    const qsizetype lf = raw.indexOf("\n\n");
    if (end < 0 || (lf >= 0 && lf < end))
        end = lf;
    return end < 0 ? raw : raw.left(end);
}

namespace {

// Case-insensitive prefix test against a lower-case word. It is bounded by end, so it stops at the
// end of the buffer, and it folds only ASCII capitals.
bool startsWithNoCase(const char* p, const char* end, const char* word)
{
    for (; *word; ++p, ++word) {
        if (p == end)
            return false;
        const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p + ('a' - 'A')) : *p;
        if (c != *word)
            return false;
    }
    return true;
}

} // namespace

int InboundMessage::multipartHeaders(const QByteArray& raw, int stopAfter)
{
    // A header field starts a line: its name, blanks, ":" and the value,
    // which may begin on a folded line.
    int found = 0;
    const char* p = raw.constData();
    const char* end = p + raw.size();
    // Only the start of each line is tested, and memchr steps from line to line, so the scan stays
    // linear in the message size.
    while (p < end) {
        if (startsWithNoCase(p, end, "content-type")) {
            const char* q = p + 12;
            while (q < end && (*q == ' ' || *q == '\t'))
                ++q;
            if (q < end && *q == ':') {
                ++q;
                // Skipping CR and LF lets a value folded onto the next line still count.
                while (q < end && (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n'))
                    ++q;
                // With stopAfter at -1 the equality never holds, so every matching header is
                // counted.
                if (startsWithNoCase(q, end, "multipart") && ++found == stopAfter)
                    return found;
            }
        }
        const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (!nl)
            break;
        p = static_cast<const char*>(nl) + 1;
    }
    return found;
}

InboundMessage::Refusal InboundMessage::refusal(const QByteArray& raw)
{
    if (raw.size() > kMaxSize)
        return Refusal::TooLarge;
    // Asking for one past the limit ends the scan as soon as the limit is exceeded. For example, a
    // 65th header gives 65 > 64, which is TooDeep.
    if (multipartHeaders(raw, kMaxMultipartHeaders + 1) > kMaxMultipartHeaders)
        return Refusal::TooDeep;
    return Refusal::None;
}

QString InboundMessage::htmlText(const QString& html)
{
    static const QLatin1String names[] = {QLatin1String("script"), QLatin1String("style")};
    // Where the closing tag of each element name was found (-1 not looked
    // for yet, -2 none left). A search starts past the previous find, so no
    // character is searched twice and unclosed elements stay linear.
    qsizetype closeAt[2] = {-1, -1};
    const qsizetype n = html.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html.at(i);
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', i + 1);
        if (gt < 0) {
            // No tag can end any more: the rest is text.
            out += QStringView(html).mid(i);
            break;
        }
        qsizetype next = gt + 1;
        for (int k = 0; k < 2; ++k) {
            if (!QStringView(html).mid(i + 1).startsWith(names[k], Qt::CaseInsensitive))
                continue;
            // The cached closing position is reused while it lies past this tag. A new search,
            // starting after this tag, is made only when none was made yet or the cached one lies
            // before this ">". A "none left" result (-2) is never searched again.
            if (closeAt[k] == -1 || (closeAt[k] >= 0 && closeAt[k] <= gt)) {
                closeAt[k] = html.indexOf(QStringLiteral("</") + names[k] + u'>', gt + 1, Qt::CaseInsensitive);
                if (closeAt[k] < 0)
                    closeAt[k] = -2;
            }
            // For example, "</style>" found at 100 gives next = 100 + 5 + 3 = 108, the first
            // character after it. With no closing tag left, only the opening tag is dropped and
            // the element's content stays as text.
            if (closeAt[k] >= 0)
                next = closeAt[k] + names[k].size() + 3;
            break;
        }
        // Every dropped tag or element leaves one blank, so the words on either side stay apart.
        out += u' ';
        i = next;
    }
    // Entities are replaced only after tags are stripped, so a decoded "<" is never read as a tag.
    // Because "&amp;" comes last, "&amp;lt;" ends as the literal text "&lt;".
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return out;
}

InboundMessage InboundMessage::parse(const QByteArray& raw)
{
    InboundMessage m;
    m.m_raw = raw;
    // The refusal is recorded first, but headers are read either way, so a refused message still
    // has its subject and sender.
    m.m_refused = refusal(raw);
    QStringList text;
    for (const QString& line : unfoldedLines(headerBlock(raw))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Lines without a colon, or starting with one, are skipped.
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        // Only the first value of a repeated name goes into the map, while every field line goes
        // into the headers text.
        if (!m.m_headers.contains(name))
            m.m_headers.insert(name, value);
        text << line;
    }
    m.m_headersText = text.join(QLatin1Char('\n'));
    m.m_subject = decodeText(m.header(QStringLiteral("subject"))).trimmed();
    m.m_from = bareAddress(decodeText(m.header(QStringLiteral("from"))));
    if (m.m_refused != Refusal::None)
        return m;
    // Without the mail module the message keeps its headers, as a message
    // the MIME parser cannot read does.
    if (const platform::MimeModuleApi* mime = platform::mimeModule())
        mime->readInbound(raw, m);
    return m;
}

QString InboundMessage::header(const QString& name) const
{
    return m_headers.value(name.toLower());
}

bool InboundMessage::hasHeader(const QString& name) const
{
    return m_headers.contains(name.toLower());
}

QString InboundMessage::bareAddress(const QString& text)
{
    QString t = text.trimmed();
    const qsizetype semi = t.indexOf(QLatin1Char(';'));
    // The part before ";" is dropped only when it holds no "@", so "rfc822; a@b" becomes "a@b".
    if (semi >= 0 && !t.left(semi).contains(QLatin1Char('@')))
        t = t.mid(semi + 1).trimmed(); // "rfc822; a@b"
    // The last "<" is used, so "Name <x> <a@b>" gives "a@b". A missing ">" takes the rest of the
    // text.
    const qsizetype lt = t.lastIndexOf(QLatin1Char('<'));
    if (lt >= 0) {
        const qsizetype gt = t.indexOf(QLatin1Char('>'), lt);
        t = t.mid(lt + 1, gt < 0 ? -1 : gt - lt - 1);
    } else {
        // "a@b (comment)"
        const qsizetype sp = t.indexOf(QLatin1Char(' '));
        if (sp >= 0)
            t = t.left(sp);
    }
    t = t.trimmed();
    // Any result without "@" becomes an empty string.
    if (t.startsWith(QLatin1Char('"')) || !t.contains(QLatin1Char('@')))
        return t.contains(QLatin1Char('@')) ? t : QString();
    return t;
}

QList<QHash<QString, QString>> InboundMessage::parseFieldBlocks(const QString& text)
{
    QList<QHash<QString, QString>> blocks;
    QHash<QString, QString> cur;
    QString lastName;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // A blank or whitespace-only line closes the current block. Consecutive blank lines add no
        // empty block.
        if (l.trimmed().isEmpty()) {
            if (!cur.isEmpty())
                blocks << cur;
            cur.clear();
            lastName.clear();
            continue;
        }
        if ((l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t'))) && !lastName.isEmpty()) {
            cur[lastName] += QLatin1Char(' ') + l.trimmed();
            continue;
        }
        const qsizetype colon = l.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        lastName = l.left(colon).trimmed().toLower();
        // A repeated name within one block keeps its first value.
        if (!cur.contains(lastName))
            cur.insert(lastName, l.mid(colon + 1).trimmed());
    }
    // The last block needs no trailing blank line.
    if (!cur.isEmpty())
        blocks << cur;
    return blocks;
}
