/*
 * Reads delivery-status reports and JSON notices of sending services. recipients splits text into
 * records of per-recipient fields, and a blank line or a repeated field ends a record. Each record
 * that names a final or original recipient becomes a Recipient. Its outcome comes from the action,
 * else the status code, else an SMTP reply code in the diagnostic. addressOf reduces any field
 * value to a bare address or to empty, with isAddress as the final form check. jsonNotice tries up
 * to four JSON values that start a line, and the first one that gives a verdict decides.
 */
#include "mailaccounts/DeliveryReport.h"

#include "platform/MimeModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace DeliveryReport {

namespace {

// Checks ASCII only, so a non-ASCII letter ends the name scan, just as the field pattern's ASCII
// classes would.
bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Only fields with these names make up a recipient record, and every other line is skipped.
const QSet<QString>& recipientFields()
{
    static const QSet<QString> names{QStringLiteral("final-recipient"),
                                     QStringLiteral("original-recipient"),
                                     QStringLiteral("action"),
                                     QStringLiteral("status"),
                                     QStringLiteral("diagnostic-code"),
                                     QStringLiteral("remote-mta"),
                                     QStringLiteral("last-attempt-date"),
                                     QStringLiteral("will-retry-until"),
                                     QStringLiteral("final-log-id"),
                                     QStringLiteral("x-actual-recipient")};
    return names;
}

QString decodeWords(const QString& text)
{
    // The MIME module is called only when an encoded-word marker is present. Without the module,
    // the text stays encoded.
    if (!text.contains(QStringLiteral("=?")))
        return text;
    if (const platform::MimeModuleApi* mime = platform::mimeModule())
        return mime->decodeHeader(text.toUtf8());
    return text;
}

QString statusCode(const QString& text)
{
    // The look-arounds stop a code from being taken out of a longer number. In "Status: 5.1.1
    // (user unknown)", "5.1.1" is found. In "version 15.2.3", nothing is found, because the 5
    // follows a digit.
    static const QRegularExpression code(QStringLiteral("(?<![\\d.])([245])\\.(\\d{1,3})\\.(\\d{1,3})(?![\\d])"));
    const auto m = code.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

Recipient::Outcome outcomeOf(const Recipient& r)
{
    const QString a = r.action;
    // The action is checked first, by prefix, so "failed", "delayed", "delivered", "relayed" and
    // "expanded" are all caught. "undeliverable" starts with "undeliver", so it counts as failed.
    if (a.startsWith(QStringLiteral("fail")) || a.startsWith(QStringLiteral("expired")) ||
        a.startsWith(QStringLiteral("bounce")) || a.startsWith(QStringLiteral("undeliver")) ||
        a.startsWith(QStringLiteral("reject")))
        return Recipient::Failed;
    if (a.startsWith(QStringLiteral("delay")))
        return Recipient::Delayed;
    if (a.startsWith(QStringLiteral("deliver")) || a.startsWith(QStringLiteral("relay")) ||
        a.startsWith(QStringLiteral("expand")))
        return Recipient::Delivered;
    // Without a known action, the status class decides. When the status is empty, the first
    // three-digit reply in the diagnostic gives the class: "smtp; 550 5.1.1 user unknown" gives
    // "5", so the outcome is Failed.
    QString status = r.status;
    if (status.isEmpty()) {
        static const QRegularExpression reply(QStringLiteral("(?<!\\d)([245])\\d\\d(?!\\d)"));
        const auto m = reply.match(r.diagnostic);
        if (m.hasMatch())
            status = m.captured(1);
    }
    if (status.startsWith(QLatin1Char('5')))
        return Recipient::Failed;
    if (status.startsWith(QLatin1Char('4')))
        return Recipient::Delayed;
    if (status.startsWith(QLatin1Char('2')))
        return Recipient::Delivered;
    // A record with no known action, no status and no reply code is left Unknown.
    return Recipient::Unknown;
}

using Record = QList<std::pair<QString, QString>>;

// Returns the value of the first field with the name, or empty when the record has none.
QString valueOf(const Record& rec, const QString& name)
{
    for (const auto& [n, v] : rec)
        if (n == name)
            return v;
    return QString();
}

bool hasField(const Record& rec, const QString& name)
{
    for (const auto& f : rec)
        if (f.first == name)
            return true;
    return false;
}

} // namespace

QList<Recipient> recipients(const QString& text)
{
    // Report lines are short; longer ones are no fields (and would make the
    // field pattern slow on hostile input).
    constexpr qsizetype longLine = 4000;
    // The pattern allows up to four leading whitespace characters, then a name of 2 to 41
    // characters that starts with a letter, then a colon.
    static const QRegularExpression field(QStringLiteral("^\\s{0,4}([A-Za-z][A-Za-z0-9-]{1,40})[ \\t]*:[ \\t]*(.*)$"));
    QList<Record> records;
    Record cur;
    bool lastWasField = false;
    // Closing also clears lastWasField, so an indented line after a break is never appended to the
    // previous record.
    auto close = [&] {
        if (!cur.isEmpty())
            records << cur;
        cur.clear();
        lastWasField = false;
    };
    // Only a line that names a recipient field can be one: the name is
    // looked at first and the pattern asked only then (a notice of
    // thousands of other header lines asked it for each).
    auto mayBeRecipientField = [](const QString& line) {
        qsizetype i = 0;
        while (i < line.size() && i < 5 && line[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < line.size() && i - start <= 41 && (isAsciiLetterOrDigit(line[i]) || line[i] == QLatin1Char('-')))
            ++i;
        const qsizetype end = i;
        while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        return end - start >= 2 && end - start <= 41 && i < line.size() && line[i] == QLatin1Char(':') &&
               recipientFields().contains(line.mid(start, end - start).toLower());
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        // An over-long line is dropped and also ends any continuation, so indented lines after it
        // are not appended.
        if (line.size() > longLine) {
            lastWasField = false;
            continue;
        }
        const bool candidate = mayBeRecipientField(line);
        // An indented line right after a field continues it unless it is itself a recipient field.
        // "    user unknown" appends " user unknown" to the previous value, while "   Status:
        // 5.1.1" starts a new field.
        if ((line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) && lastWasField &&
            !cur.isEmpty()) {
            const auto m = candidate ? field.match(line) : QRegularExpressionMatch();
            if (!m.hasMatch() || !recipientFields().contains(m.captured(1).toLower())) {
                cur.last().second += QLatin1Char(' ') + line.trimmed();
                continue;
            }
        }
        const auto m = candidate ? field.match(line) : QRegularExpressionMatch();
        if (!m.hasMatch()) {
            lastWasField = false;
            continue;
        }
        const QString name = m.captured(1).toLower();
        if (!recipientFields().contains(name)) {
            lastWasField = false;
            continue;
        }
        // A recipient field seen twice starts the next recipient: blocks
        // written without a blank line between them.
        if (hasField(cur, name))
            close();
        // The value is stored trimmed, and later continuation lines are appended to it with a
        // single space.
        cur << std::pair{name, m.captured(2).trimmed()};
        lastWasField = true;
    }
    // Keeps the last record, which has no blank line after it.
    close();

    QList<Recipient> out;
    for (const Record& rec : std::as_const(records)) {
        Recipient r;
        r.finalText = valueOf(rec, QStringLiteral("final-recipient"));
        const QString original = valueOf(rec, QStringLiteral("original-recipient"));
        // A record with only Action or Status fields, and no recipient, gives no Recipient.
        if (r.finalText.isEmpty() && original.isEmpty())
            continue;
        // address prefers the final recipient. original keeps the address as first given, so a
        // list entry made before forwarding can still be matched.
        r.address = addressOf(r.finalText.isEmpty() ? original : r.finalText);
        r.original = addressOf(original);
        r.action = valueOf(rec, QStringLiteral("action")).trimmed().toLower();
        r.diagnostic = valueOf(rec, QStringLiteral("diagnostic-code"));
        r.status = statusCode(valueOf(rec, QStringLiteral("status")));
        r.outcome = outcomeOf(r);
        out << r;
    }
    return out;
}

bool isAddress(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^[^\\s@<>()\\[\\],;:\"]+@[^\\s@<>()\\[\\],;:\"'=?*/\\\\]+\\.[^\\s@<>()\\[\\],;:\"'=?*/\\\\.]+$"));
    if (text.size() > 254 || !form.match(text).hasMatch())
        return false;
    const QString domain = text.section(QLatin1Char('@'), 1);
    // The pattern lets these domains through, and these checks reject them: "a@-x.org", "a@.x.org"
    // and "a@x..org" all give false.
    return !domain.startsWith(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('-')) &&
           !domain.contains(QStringLiteral(".."));
}

QString addressOf(const QString& fieldValue)
{
    // Encoded words are decoded first, so the steps below work on plain text.
    QString t = decodeWords(fieldValue).trimmed();
    // The address type: "rfc822;", "RFC822 ;", "rfc/822;", "utf-8;".
    static const QRegularExpression type(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9/._+-]{0,20}\\s*;\\s*"));
    const auto tm = type.match(t);
    if (tm.hasMatch() && !tm.captured(0).contains(QLatin1Char('@')))
        t = t.mid(tm.capturedLength());
    static const QRegularExpression comment(QStringLiteral("\\([^()]*\\)"));
    t.remove(comment);
    const qsizetype lt = t.indexOf(QLatin1Char('<'));
    if (lt >= 0) {
        const qsizetype gt = t.indexOf(QLatin1Char('>'), lt);
        const QString inner = t.mid(lt + 1, gt < 0 ? -1 : gt - lt - 1);
        if (inner.contains(QLatin1Char('@')))
            t = inner;
    }
    t = t.trimmed();
    // "<@relay1,@relay2:user@host>": the source route goes.
    static const QRegularExpression route(QStringLiteral("^@[^:\\s]*:"));
    t.remove(route);
    static const QRegularExpression edges(QStringLiteral("^[\\s<>\"'`,;:.]+|[\\s<>\"'`,;:.]+$"));
    // Strips quotes, brackets, commas, colons and dots from both ends, such as the final period of
    // a sentence.
    t.remove(edges);
    // "user@host extra words": keep the first token that holds the address.
    if (t.contains(QLatin1Char(' '))) {
        const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString found;
        for (const QString& w : words)
            if (w.contains(QLatin1Char('@'))) {
                found = w;
                break;
            }
        t = found;
        t.remove(edges);
    }
    // Any result that is not a plain address comes back empty, so callers only need to test
    // isEmpty.
    return isAddress(t) ? t : QString();
}

namespace {

void sesRecipients(const QJsonObject& bounce, JsonNotice& n)
{
    // An entry with no action counts as failed, and any other non-"fail" action is skipped.
    // Addresses repeated in another letter case are kept once.
    for (const QJsonValue& v : bounce.value(QStringLiteral("bouncedRecipients")).toArray()) {
        const QJsonObject r = v.toObject();
        const QString action = r.value(QStringLiteral("action")).toString().toLower();
        if (!action.isEmpty() && !action.startsWith(QStringLiteral("fail")))
            continue;
        const QString a = addressOf(r.value(QStringLiteral("emailAddress")).toString());
        if (!a.isEmpty() && !n.addresses.contains(a, Qt::CaseInsensitive))
            n.addresses << a;
    }
}

void readObject(const QJsonObject& o, JsonNotice& n, int depth)
{
    // Objects nested deeper than four envelopes are ignored.
    if (depth > 4)
        return;
    // A notification delivered in an envelope carries it as a string.
    const QJsonValue inner = o.value(QStringLiteral("Message"));
    // A string Message is parsed as JSON and read one level deeper. The envelope's own fields are
    // not read, even when the string is not JSON.
    if (inner.isString()) {
        const QJsonDocument d = QJsonDocument::fromJson(inner.toString().toUtf8());
        if (d.isObject())
            readObject(d.object(), n, depth + 1);
        return;
    }
    QString type = o.value(QStringLiteral("notificationType")).toString();
    if (type.isEmpty())
        type = o.value(QStringLiteral("eventType")).toString();
    if (!type.isEmpty()) {
        const QString t = type.toLower();
        // A "Bounce" type gives Failed only when some bounced recipient qualifies. Otherwise it
        // gives Other, and only when nothing was found before.
        if (t == QStringLiteral("bounce")) {
            sesRecipients(o.value(QStringLiteral("bounce")).toObject(), n);
            if (!n.addresses.isEmpty())
                n.kind = JsonNotice::Failed;
            else if (n.kind == JsonNotice::None)
                n.kind = JsonNotice::Other;
        } else if (t == QStringLiteral("deliverydelay")) {
            // Failed is never lowered to Delayed, but Delayed does replace an earlier Other.
            if (n.kind != JsonNotice::Failed)
                n.kind = JsonNotice::Delayed;
        } else if (n.kind == JsonNotice::None) {
            n.kind = JsonNotice::Other;
        }
        return;
    }
    // Bounce events of other services: {"event": "bounce", "email": ...},
    // {"event": "failed", "severity": "permanent", "recipient": ...},
    // {"RecordType": "Bounce", "Type": "HardBounce", "Email": ...}.
    const QString event = o.value(QStringLiteral("event")).toString().toLower();
    const QString record = o.value(QStringLiteral("RecordType")).toString().toLower();
    QString address = o.value(QStringLiteral("email")).toString();
    if (address.isEmpty())
        address = o.value(QStringLiteral("recipient")).toString();
    if (address.isEmpty())
        address = o.value(QStringLiteral("Email")).toString();
    bool failed = false;
    bool delayed = false;
    // {"event":"failed","severity":"temporary"} counts as delayed. A Bounce record whose Type is
    // anything other than the exact "HardBounce" also counts as delayed.
    if (event == QStringLiteral("bounce") || event == QStringLiteral("bounced"))
        failed = true;
    else if (event == QStringLiteral("failed"))
        (o.value(QStringLiteral("severity")).toString().toLower() == QStringLiteral("temporary") ? delayed : failed) =
            true;
    else if (event == QStringLiteral("deferred"))
        delayed = true;
    else if (record == QStringLiteral("bounce"))
        (o.value(QStringLiteral("Type")).toString() == QStringLiteral("HardBounce") ? failed : delayed) = true;
    const QString a = addressOf(address);
    // A failure with no usable address does not give Failed. Because event or record is set, it
    // falls to Other when nothing was found before.
    if (failed && !a.isEmpty()) {
        if (!n.addresses.contains(a, Qt::CaseInsensitive))
            n.addresses << a;
        n.kind = JsonNotice::Failed;
    } else if (delayed && n.kind != JsonNotice::Failed) {
        n.kind = JsonNotice::Delayed;
    } else if (!event.isEmpty() || !record.isEmpty()) {
        if (n.kind == JsonNotice::None)
            n.kind = JsonNotice::Other;
    }
}

// The end of the JSON value that starts at text[from] ('{' or '['), or -1.
qsizetype matchingEnd(const QString& text, qsizetype from)
{
    // depth counts braces and brackets together, without checking that they pair. Quoted text is
    // skipped, and a backslash inside it skips the next character.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            inString = true;
        else if (c == QLatin1Char('{') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            // Returns the index of the closing character, so the value spans text[from..i]
            // inclusive.
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

JsonNotice jsonNotice(const QString& text)
{
    JsonNotice n;
    // A notice is a JSON object or array that starts a line.
    int tries = 0;
    qsizetype lineStart = 0;
    while (lineStart < text.size() && tries < 4) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype from = lineStart;
        while (from < lineEnd && text.at(from).isSpace())
            ++from;
        if (from < lineEnd && (text.at(from) == QLatin1Char('{') || text.at(from) == QLatin1Char('['))) {
            ++tries;
            const qsizetype end = matchingEnd(text, from);
            // An unclosed value gives -1 and is skipped, and the search goes on at the next line.
            if (end > from) {
                const QJsonDocument d = QJsonDocument::fromJson(text.mid(from, end - from + 1).toUtf8());
                if (d.isObject())
                    readObject(d.object(), n, 0);
                else if (d.isArray())
                    for (const QJsonValue& v : d.array())
                        readObject(v.toObject(), n, 0);
                // The first candidate that gives any verdict ends the search. If it gives none,
                // the scan resumes after the value's closing character, so lines inside it are not
                // tried again.
                if (n.kind != JsonNotice::None)
                    break;
                lineEnd = qMax(lineEnd, end);
            }
        }
        lineStart = lineEnd + 1;
    }
    return n;
}

} // namespace DeliveryReport
