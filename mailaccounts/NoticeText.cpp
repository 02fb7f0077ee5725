/*
 * Reads delivery notices as plain text. Phrase patterns in many languages tell failure, delay,
 * success and finality apart, sender tests spot mail robots, and line scanners cut a notice down
 * to its own part and pull out the recipients it reports as failed. Each pattern is compiled once
 * into a function-local static and shared by all calls. HeaderLines caches one classification per
 * line, so the search for a returned original's header block costs one pass of the line tests.
 */
#include "mailaccounts/NoticeText.h"

#include "mailaccounts/DeliveryReport.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace NoticeText {

namespace {

constexpr auto CI = QRegularExpression::CaseInsensitiveOption;

// Joins the phrases into one case-insensitive alternation and keeps each phrase as regex text, so
// "non-?deliver" matches both "nondeliver" and "non-deliver".
QRegularExpression words(const QStringList& alternatives)
{
    return QRegularExpression(QStringLiteral("(") + alternatives.join(QLatin1Char('|')) + QStringLiteral(")"), CI);
}

// Phrases of a final failure, for subjects and texts alike.
const QStringList& failurePhrases()
{
    // The phrases are unanchored, so short stems such as "undeliver" or "non distribu" also match
    // their longer forms. The list serves the subject and text tests and the per-line test in
    // failedRecipients.
    static const QStringList p{
        // English
        QStringLiteral("undeliver"), QStringLiteral("undelivered"), QStringLiteral("non-?deliver"),
        QStringLiteral("returned mail"), QStringLiteral("returning message"), QStringLiteral("returned to sender"),
        QStringLiteral("mail delivery failed"), QStringLiteral("delivery (status notification \\()?fail"),
        QStringLiteral("failure notice"), QStringLiteral("delivery failure"), QStringLiteral("delivery has failed"),
        QStringLiteral("failed delivery"), QStringLiteral("mail system error"), QStringLiteral("mail failure"),
        QStringLiteral("email delivery failure"), QStringLiteral("message not delivered"),
        QStringLiteral("(could|can)(no|')t be delivered"), QStringLiteral("cannot be delivered"),
        QStringLiteral("could not deliver"), QStringLiteral("couldn't deliver"), QStringLiteral("unable to deliver"),
        QStringLiteral("(was|were|has) not (been )?delivered"), QStringLiteral("wasn't delivered"),
        QStringLiteral("not be delivered"), QStringLiteral("failed permanently"),
        QStringLiteral("permanent (fatal )?error"), QStringLiteral("permanent failure"),
        QStringLiteral("could not be reached"), QStringLiteral("did not reach"),
        QStringLiteral("address(\\(es\\))? failed"), QStringLiteral("error delivering"),
        QStringLiteral("error (occurred )?while trying to deliver"), QStringLiteral("wasn't able to deliver"),
        QStringLiteral("was not able to deliver"), QStringLiteral("not able to be delivered"),
        QStringLiteral("delivery to the following recipient"),
        QStringLiteral("following recipients? (failed|could not|cannot)"), QStringLiteral("could not be sent"),
        QStringLiteral("user unknown"), QStringLiteral("unknown user"), QStringLiteral("no such user"),
        QStringLiteral("mailbox (is )?(unavailable|not found|disabled|does not exist)"),
        QStringLiteral("recipient address rejected"), QStringLiteral("address (not found|rejected)"),
        QStringLiteral("does not exist"), QStringLiteral("account (is )?(disabled|inactive|suspended)"),
        QStringLiteral("host unknown"), QStringLiteral("message rejected"), QStringLiteral("not permitted to post"),
        QStringLiteral("permission to post"), QStringLiteral("not a member of"),
        QStringLiteral("mailing list.{0,20}(rejected|refused)"), QStringLiteral("incorrectly constructed"),
        QStringLiteral("malformed (recipient )?address"),
        // German
        QStringLiteral("unzustellbar"), QStringLiteral("nicht zugestellt"), QStringLiteral("zustellung fehlgeschlagen"),
        QStringLiteral("nicht (zugestellt|ausgeliefert) werden"), QStringLiteral("konnte nicht zugestellt"),
        QStringLiteral("fehler bei der zustellung"), QStringLiteral("unbekannter empf"),
        // French
        QStringLiteral("non remis"), QStringLiteral("non distribu"), QStringLiteral("non d[ée]livr"),
        QStringLiteral("[ée]chec de (la )?(remise|distribution|livraison)"),
        QStringLiteral("n'a pas pu [êe]tre (remis|d[ée]livr|distribu|achemin)"),
        QStringLiteral("impossible de remettre"), QStringLiteral("destinataire inconnu"),
        // Italian
        QStringLiteral("mancato recapito"), QStringLiteral("non recapitabile"),
        QStringLiteral("impossibile recapitare"),
        QStringLiteral("non (è stato|e' stato) (possibile )?(recapitat|consegnat)"),
        QStringLiteral("consegna non riuscita"), QStringLiteral("errore (di|nella) consegna"),
        QStringLiteral("messaggio non consegnato"), QStringLiteral("utente sconosciuto"),
        // Spanish, Portuguese
        QStringLiteral("no (se )?(ha )?(pudo|podido|puede) (ser )?entreg"), QStringLiteral("no entregad"),
        QStringLiteral("error (de|en la) entrega"), QStringLiteral("imposible entregar"),
        QStringLiteral("mensaje (devuelto|no entregado)"), QStringLiteral("n[ãa]o (p[ôo]de ser |foi )?entregue"),
        QStringLiteral("falha (na|de) entrega"), QStringLiteral("mensagem (devolvida|n[ãa]o entregue)"),
        // Dutch, Scandinavian, Polish, Czech, Turkish
        QStringLiteral("onbestelbaar"), QStringLiteral("niet (worden )?afgeleverd"),
        QStringLiteral("kunde inte levereras"), QStringLiteral("kunne ikke (leveres|afleveres)"),
        QStringLiteral("ikke levert"), QStringLiteral("nie (mo[żz]na|zosta[łl]a|mog[łl]a zosta[ćc]) dostarcz"),
        QStringLiteral("niedostarcz"), QStringLiteral("nelze doru[čc]it"), QStringLiteral("nedoru[čc]iteln"),
        QStringLiteral("teslim edilemedi"),
        // Russian, Ukrainian
        QStringLiteral("не доставлено"), QStringLiteral("недоставлен"),
        QStringLiteral("не (может|могло) быть доставлено"), QStringLiteral("не удалось доставить"),
        QStringLiteral("ошибка доставки"), QStringLiteral("не доставлен"), QStringLiteral("не вдалося доставити"),
        // Japanese, Chinese, Korean
        QStringLiteral("配信(でき|出来)ませんでした"), QStringLiteral("配信不能"), QStringLiteral("配送エラー"),
        QStringLiteral("配信エラー"), QStringLiteral("送信(でき|出来)ませんでした"), QStringLiteral("宛先不明"),
        QStringLiteral("届きませんでした"), QStringLiteral("エラーメール"), QStringLiteral("未配達"),
        QStringLiteral("退信"), QStringLiteral("无法投递"), QStringLiteral("投递失败"), QStringLiteral("無法傳遞"),
        QStringLiteral("投遞失敗"), QStringLiteral("发送失败"), QStringLiteral("전송 실패"), QStringLiteral("반송"),
        QStringLiteral("배달 실패")};
    return p;
}

// One compiled pattern for all uses: compiling it costs more than using it.
const QRegularExpression& failureWords()
{
    static const QRegularExpression r = words(failurePhrases());
    return r;
}

// SMTP replies of a permanent refusal: "550 5.1.1", "554-5.7.1", "5.1.1 <x>".
const QRegularExpression& permanentReply()
{
    // The first branch takes a code from 500 to 559 followed by a space or hyphen; the second
    // takes an enhanced status 5.x.y. Without the multiline option, ^ is only the start of the
    // whole text, but a newline counts as the blank before a code. "550 5.1.1" matches, "450
    // 4.2.2" does not.
    static const QRegularExpression r(
        QStringLiteral("(^|[\\s(:;])5[0-5]\\d[ -]|(^|[\\s(:;#])5\\.\\d{1,3}\\.\\d{1,3}\\b"));
    return r;
}

const QRegularExpression& delayPhrases()
{
    // saysDelay checks these against the body text, while the subject has its own shorter list
    // below.
    static const QRegularExpression r = words({QStringLiteral("warning message only"),
                                               QStringLiteral("this is a warning"),
                                               QStringLiteral("warning only"),
                                               QStringLiteral("not yet been delivered"),
                                               QStringLiteral("has been delayed"),
                                               QStringLiteral("is delayed"),
                                               QStringLiteral("been delayed"),
                                               QStringLiteral("will be retried"),
                                               QStringLiteral("will retry"),
                                               QStringLiteral("still (being )?(retried|trying|attempting)"),
                                               QStringLiteral("delivery attempts will continue"),
                                               QStringLiteral("will (continue to )?(try|attempt)"),
                                               QStringLiteral("no action is required"),
                                               QStringLiteral("do not need to resend"),
                                               QStringLiteral("don't need to resend"),
                                               QStringLiteral("temporary problem delivering"),
                                               QStringLiteral("could not send message for past"),
                                               QStringLiteral("noch nicht zugestellt"),
                                               QStringLiteral("verz[öo]gert"),
                                               QStringLiteral("retard[ée]"),
                                               QStringLiteral("in ritardo"),
                                               QStringLiteral("ritardata"),
                                               QStringLiteral("retrasad"),
                                               QStringLiteral("atrasad"),
                                               QStringLiteral("vertraagd"),
                                               QStringLiteral("遅延"),
                                               QStringLiteral("задерж"),
                                               QStringLiteral("延迟"),
                                               QStringLiteral("延遲")});
    return r;
}

const QRegularExpression& delaySubject()
{
    // "^warning\b" only matches a subject that starts with that word; "\bdelay" also takes
    // "delayed" and "delays".
    static const QRegularExpression r =
        words({QStringLiteral("\\bdelay"), QStringLiteral("^warning\\b"), QStringLiteral("\\bwarning:"),
               QStringLiteral("still being retried"), QStringLiteral("not yet (been )?delivered"),
               QStringLiteral("verz[öo]gert"), QStringLiteral("retard"), QStringLiteral("ritard"),
               QStringLiteral("retras"), QStringLiteral("atras"), QStringLiteral("vertraagd"), QStringLiteral("遅延"),
               QStringLiteral("задерж"), QStringLiteral("延迟"), QStringLiteral("延遲")});
    return r;
}

const QRegularExpression& finalPhrases()
{
    // Phrases saying retries have ended; "(no|not) (longer )?(be )?(retry|retried)" matches "not
    // be retried" and "no longer retry".
    static const QRegularExpression r = words(
        {QStringLiteral("failed permanently"), QStringLiteral("permanent(ly)? (fatal )?(error|failure|failed)"),
         QStringLiteral("giving up"), QStringLiteral("gave up"), QStringLiteral("given up"),
         QStringLiteral("retry (time ?out|timeout) exceeded"), QStringLiteral("will not be retried"),
         QStringLiteral("(no|not) (longer )?(be )?(retry|retried)"), QStringLiteral("deleted from (the )?queue")});
    return r;
}

const QRegularExpression& helpLine()
{
    // Lines that point to people, lists or the sender rather than to a failed recipient.
    // withoutHelpLines drops them, and failedRecipients takes an address from such a line only
    // when the address starts it.
    static const QRegularExpression r = words({QStringLiteral("contact"),
                                               QStringLiteral("assistance"),
                                               QStringLiteral("help ?desk"),
                                               QStringLiteral("\\bhelp\\b"),
                                               QStringLiteral("support"),
                                               QStringLiteral("questions"),
                                               QStringLiteral("administrator"),
                                               QStringLiteral("abuse"),
                                               QStringLiteral("complain"),
                                               QStringLiteral("do not reply"),
                                               QStringLiteral("unsubscribe"),
                                               QStringLiteral("mailto:"),
                                               QStringLiteral("send (an? )?(e-?)?mail to"),
                                               QStringLiteral("write to"),
                                               QStringLiteral("wenden sie sich"),
                                               QStringLiteral("contactez"),
                                               QStringLiteral("contatta"),
                                               QStringLiteral("póngase en contacto"),
                                               QStringLiteral("envelope-from"),
                                               QStringLiteral("sent by"),
                                               QStringLiteral("\\bfrom:")});
    return r;
}

// Separator lines in front of the returned original.
const QRegularExpression& originalSeparator()
{
    // A separator is optional blanks, an optional run of two or more rule characters, then one of
    // the phrases, so "----- Original Message -----" matches. ownPart feeds it one line at a time,
    // so ^ is the line's start.
    static const QRegularExpression r(
        QStringLiteral(
            "^\\s*([-=_*#~ ]{2,}.*)?\\b(copy of (the|your) (message|mail|original)|original message|returned "
            "message|unsent message|undelivered message|undeliverable message|rejected message|message "
            "headers? follow|headers? (of|from) (the|your) (original )?message|original message headers|"
            "below this line is a copy|the original message (headers|follows)|message (text )?follows|"
            "original mail|ursprüngliche nachricht|message d'origine|messaggio originale|mensaje "
            "original|mensagem original|oorspronkelijk bericht|исходное сообщение|元のメッセージ|"
            "header of the original message|message header follows)"),
        CI);
    return r;
}

bool asciiLetter(QChar c)
{
    // ASCII only, unlike QChar::isLetter, so a name with accented letters is never read as a
    // header name.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The header names a returned original begins with, in lower case: the
// common ones, the strong ones (that only a mail header has), and the
// families "X-", "ARC-" and "Thread-".
enum class HeaderNameKind { None, Common, Strong };
HeaderNameKind headerNameKind(QStringView name)
{
    // startsOriginalHeaders needs two of these strong names before it takes a block as the
    // original's headers.
    static const QSet<QString> strong{QStringLiteral("received"),       QStringLiteral("return-path"),
                                      QStringLiteral("message-id"),     QStringLiteral("date"),
                                      QStringLiteral("from"),           QStringLiteral("mime-version"),
                                      QStringLiteral("dkim-signature"), QStringLiteral("subject")};
    static const QSet<QString> common{QStringLiteral("to"),           QStringLiteral("cc"),
                                      QStringLiteral("content-type"), QStringLiteral("content-transfer-encoding"),
                                      QStringLiteral("reply-to"),     QStringLiteral("sender"),
                                      QStringLiteral("delivered-to"), QStringLiteral("authentication-results"),
                                      QStringLiteral("references"),   QStringLiteral("in-reply-to"),
                                      QStringLiteral("user-agent")};
    // Compared in lower case, so "Message-ID" and "message-id" are the same name.
    const QString lower = name.toString().toLower();
    if (strong.contains(lower))
        return HeaderNameKind::Strong;
    if (common.contains(lower))
        return HeaderNameKind::Common;
    // A family name needs at least one character after its prefix, and only the allowed ones:
    // "x-spam-score2" passes, "x-" alone fails, and "thread-index2" fails because "thread-" allows
    // letters only.
    auto family = [&](QLatin1String prefix, bool digits, bool dashes) {
        if (!lower.startsWith(prefix) || lower.size() == prefix.size())
            return false;
        for (qsizetype i = prefix.size(); i < lower.size(); ++i) {
            const QChar c = lower[i];
            if (!(asciiLetter(c) || (digits && asciiDigit(c)) || (dashes && c == QLatin1Char('-'))))
                return false;
        }
        return true;
    };
    if (family(QLatin1String("x-"), true, true) || family(QLatin1String("arc-"), false, true) ||
        family(QLatin1String("thread-"), false, false))
        return HeaderNameKind::Common;
    return HeaderNameKind::None;
}

// What each line of a text is for the search of returned headers, found
// once per line when first asked (a notice of thousands of header-like lines
// asked the patterns again for each of the twelve lines after every one).
class HeaderLines
{
public:
    enum Kind : signed char { Unknown, Blank, Continuation, Header, StrongHeader, Other };

    // Keeps a reference to lines, which must outlive this object; every kind starts as Unknown and
    // is worked out on first use.
    explicit HeaderLines(const QStringList& lines) : m_lines(lines), m_kinds(size_t(lines.size()), Unknown) {}

    Kind kind(qsizetype i)
    {
        Kind& k = m_kinds[size_t(i)];
        if (k == Unknown)
            k = classify(m_lines[i]);
        return k;
    }

    // Three header lines or more in a row, two of them of the strong kind.
    bool startsOriginalHeaders(qsizetype i)
    {
        // Looks at most at the eleven lines after i, skips continuation lines, and stops at a
        // blank or a non-header line. Received, Date and Subject in a row give three headers,
        // three of them strong, so true; To, Cc and Subject give three headers but only one
        // strong, so false.
        const Kind first = kind(i);
        if (first != Header && first != StrongHeader)
            return false;
        int headers = 1;
        int strongCount = first == StrongHeader ? 1 : 0;
        for (qsizetype j = i + 1; j < m_lines.size() && j < i + 12; ++j) {
            const Kind k = kind(j);
            if (k == Blank)
                break;
            if (k == Continuation)
                continue;
            if (k == Other)
                break;
            ++headers;
            if (k == StrongHeader)
                ++strongCount;
        }
        return headers >= 3 && strongCount >= 2;
    }

private:
    static Kind classify(const QString& l)
    {
        // A line of only spaces counts as Blank before it could be taken for a continuation.
        if (l.trimmed().isEmpty())
            return Blank;
        if (l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t')))
            return Continuation;
        // "Name:", blanks allowed before the colon; read by hand, as this
        // is asked of every line of a notice.
        qsizetype end = 0;
        // For "Subject : hi", end is 7 and colon moves to 8, where the ':' stands, so "Subject" is
        // looked up. For "Re: hi", end is 2 and "re" is no known name, so Other.
        while (end < l.size() && (asciiLetter(l[end]) || asciiDigit(l[end]) || l[end] == QLatin1Char('-')))
            ++end;
        qsizetype colon = end;
        while (colon < l.size() && (l[colon] == QLatin1Char(' ') || l[colon] == QLatin1Char('\t')))
            ++colon;
        if (end == 0 || colon >= l.size() || l[colon] != QLatin1Char(':'))
            return Other;
        switch (headerNameKind(QStringView(l).left(end))) {
        case HeaderNameKind::Strong:
            return StrongHeader;
        case HeaderNameKind::Common:
            return Header;
        case HeaderNameKind::None:
            break;
        }
        return Other;
    }

    const QStringList& m_lines;
    std::vector<Kind> m_kinds;
};

bool localChar(QChar c)
{
    // Characters allowed when growing a local part leftward from an "@"; isLetterOrNumber admits
    // non-ASCII letters too.
    static const QString marks = QStringLiteral("!#$%&'*+/=?^_`{|}~.-");
    return c.isLetterOrNumber() || marks.contains(c);
}

bool domainChar(QChar c)
{
    // No "@" is allowed, so growing rightward stops at a second "@".
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Lines longer than this hold no recipient line of a notice (and would make
// the line patterns slow on hostile input).
constexpr qsizetype LongLine = 2000;

void addUnique(QStringList& list, const QString& a)
{
    // Case-insensitive, so "A@B" is not added after "a@b" and the first spelling is kept; empty
    // strings are never added.
    if (!a.isEmpty() && !list.contains(a, Qt::CaseInsensitive))
        list << a;
}

} // namespace

QString unquoted(const QString& text)
{
    // Only a text mostly quoted with ">" is unquoted: it needs at least five quoted lines making
    // up at least half of the non-blank lines. Ten filled lines with five quoted are unquoted;
    // eleven with five quoted come back as they are.
    const QStringList lines = text.split(QLatin1Char('\n'));
    int filled = 0;
    int quoted = 0;
    for (const QString& l : lines) {
        if (l.trimmed().isEmpty())
            continue;
        ++filled;
        if (l.startsWith(QLatin1Char('>')))
            ++quoted;
    }
    if (quoted < 5 || quoted * 2 < filled)
        return text;
    QStringList out;
    out.reserve(lines.size());
    // One level of quoting is removed, so "> > x" becomes "> x"; other lines, blank ones included,
    // stay as they are.
    for (const QString& l : lines) {
        if (!l.startsWith(QLatin1Char('>')))
            out << l;
        else
            out << l.mid(l.startsWith(QStringLiteral("> ")) ? 2 : 1);
    }
    return out.join(QLatin1Char('\n'));
}

QString ownPart(const QString& text)
{
    // Cuts the text before the first line that opens the returned original, either a separator
    // phrase or a header block; with neither, the whole text comes back.
    const QStringList lines = text.split(QLatin1Char('\n'));
    HeaderLines headers(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        // Lines of 200 characters or more are not tested as separators, and a separator-like line
        // that mentions a transcript is not a cut, so the text after it stays in the own part.
        if (l.size() < 200 && originalSeparator().match(l).hasMatch() &&
            !l.contains(QStringLiteral("transcript"), Qt::CaseInsensitive))
            return lines.mid(0, i).join(QLatin1Char('\n'));
        if (headers.startsOriginalHeaders(i))
            return lines.mid(0, i).join(QLatin1Char('\n'));
    }
    return text;
}

bool subjectSaysFailure(const QString& subject)
{
    return failureWords().match(subject).hasMatch();
}

bool textSaysFailure(const QString& text)
{
    // A failure phrase or a permanent SMTP reply code is enough here; the subject test uses only
    // the phrases.
    return failureWords().match(text).hasMatch() || permanentReply().match(text).hasMatch();
}

bool saysDelay(const QString& subject, const QString& text)
{
    return delaySubject().match(subject).hasMatch() || delayPhrases().match(text).hasMatch();
}

bool saysDelivered(const QString& subject, const QString& text)
{
    static const QRegularExpression r = words(
        {QStringLiteral("successfully delivered"), QStringLiteral("delivered successfully"),
         QStringLiteral("successful (mail )?delivery"), QStringLiteral("delivery (status )?report that you requested"),
         QStringLiteral("(has|have|was|were) been delivered to"), QStringLiteral("(was|were) delivered to"),
         QStringLiteral("erfolgreich zugestellt"), QStringLiteral("remis avec succ[èe]s"),
         QStringLiteral("consegnato con successo"), QStringLiteral("entregado correctamente")});
    static const QRegularExpression subjectForm(
        QStringLiteral("^(delivered|relayed|zugestellt|remis|recapitato):|\\((success|relayed|delivered)\\)$"), CI);
    // The subject is trimmed first: "Delivered: Report" matches at the start, and "Status
    // (success)" matches only because "(success)" ends it.
    return subjectForm.match(subject.trimmed()).hasMatch() || r.match(text).hasMatch();
}

bool saysFinal(const QString& text)
{
    return finalPhrases().match(text).hasMatch();
}

bool isSystemAddress(const QString& address)
{
    // The whole local part must match, so "postmaster@x" is a system address but
    // "postmaster.team@x" is not. section returns a string without "@" whole, so a bare local part
    // can be tested too.
    static const QRegularExpression local(
        QStringLiteral("^(mailer-?daemon|mail-?daemon|post_?master|mail-?delivery|mail-?system|mail-?admin|mdaemon|"
                       "bounces?|abuse|hostmaster|webmaster|support|help(desk)?|root|daemon|nobody|no-?reply)$"),
        CI);
    return local.match(address.section(QLatin1Char('@'), 0, 0)).hasMatch();
}

bool isSystemSender(const QString& fromHeader)
{
    static const QRegularExpression name(
        QStringLiteral("mail ?delivery|delivery (status|subsystem|system)|mail ?system|mailer|postmaster|"
                       "mail administrator|system administrator|mail ?server|mta|internet mail service|"
                       "symantec|mimecast|gateway"),
        CI);
    // An empty From or the null sender "<>" is enough. After that come the address's local part,
    // list-robot endings, daemon words anywhere in the header, and last the display name.
    const QString a = DeliveryReport::addressOf(fromHeader);
    if (fromHeader.trimmed().isEmpty() || fromHeader.contains(QStringLiteral("<>")))
        return true;
    if (!a.isEmpty() && isSystemAddress(a))
        return true;
    // The robots of mailing lists: "list-admin@", "owner-list@", "list-request@".
    static const QRegularExpression listRobot(QStringLiteral("(-admin|-owner|-request|-bounces?)$|^owner-"), CI);
    // "news-request@x" matches "-request$", and "owner-news@x" matches "^owner-".
    if (!a.isEmpty() && listRobot.match(a.section(QLatin1Char('@'), 0, 0)).hasMatch())
        return true;
    static const QRegularExpression daemon(QStringLiteral("mailer-?daemon|postmaster"), CI);
    if (daemon.match(fromHeader).hasMatch())
        return true;
    const qsizetype lt = fromHeader.indexOf(QLatin1Char('<'));
    // A From without "<", or one that starts with it, has no display name and so fails this last
    // test.
    const QString display = lt > 0 ? fromHeader.left(lt) : QString();
    return name.match(display).hasMatch();
}

QString withoutHelpLines(const QString& text)
{
    QStringList out;
    // Lines longer than LongLine are dropped as well as help lines.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.size() <= LongLine && !helpLine().match(line).hasMatch())
            out << line;
    return out.join(QLatin1Char('\n'));
}

QStringList addresses(const QString& text)
{
    // Grown from each "@" to both sides, so the work stays linear.
    QStringList out;
    qsizetype from = 0;
    qsizetype at;
    // Each "@" is grown leftward over at most 200 local characters and rightward over at most 255
    // domain characters. An "@" with nothing on one side is skipped; any other candidate goes
    // through DeliveryReport::addressOf and addUnique.
    while ((at = text.indexOf(QLatin1Char('@'), from)) >= 0) {
        qsizetype left = at;
        while (left > 0 && at - left < 200 && localChar(text.at(left - 1)))
            --left;
        qsizetype right = at + 1;
        while (right < text.size() && right - at < 256 && domainChar(text.at(right)))
            ++right;
        if (left < at && right > at + 1)
            addUnique(out, DeliveryReport::addressOf(text.mid(left, right - left)));
        // The search resumes just after this "@", so "a@b@c" is read from each of its two "@"s.
        from = at + 1;
    }
    return out;
}

// Scans the notice line by line and collects the addresses it reports as failed. Addresses in
// never are dropped, and so are those in unlikely unless a reason follows them. Both sets are
// checked against the lower-cased address, so their entries must be lower case.
QStringList failedRecipients(const QString& notice, const QSet<QString>& never, const QSet<QString>& unlikely)
{
    // Removes list marks and "1." or "2)" numbering, so "- 1. <a@b>: unknown" is read from
    // "<a@b>".
    static const QRegularExpression bullets(QStringLiteral("^[\\s\\-*•·#]*(\\d{1,2}[.)]\\s+)?"));
    // Allows a display name of up to 120 characters, quoted or not, before the address in angle
    // brackets.
    static const QRegularExpression displayThenAngle(
        QStringLiteral("^\"?[^<>\"]{0,120}?\"?\\s*<([^<>\\s]+@[^<>\\s]+)>"));
    static const QRegularExpression angleFirst(QStringLiteral("^<([^<>\\s]*@[^<>\\s]+)>"));
    // The address must end at a blank, the line's end or punctuation such as ":", "(" or "...", so
    // "a@b; x" captures "a@b".
    static const QRegularExpression plainFirst(
        QStringLiteral("^\"?([^\\s<>(),;:\"]+@[^\\s<>(),;:\"]+)\"?(\\s|$|[:;,.(<\\[]|\\.\\.\\.)"));
    // What follows an address that its reason comes after: "a@b: ...",
    // "<a@b>... User unknown", "a@b (reason: ...)", "a@b [User unknown]".
    static const QRegularExpression reasonAfter(QStringLiteral("^\"?>?\\s*(:|\\.\\.\\.|\\(|\\[|;|\\s+-)"));
    // Takes an address that ends the line after a colon, with optional brackets and a final
    // period; the lazy capture leaves that period out of the address.
    static const QRegularExpression lineEnd(QStringLiteral(":\\s*<?([^\\s<>(),;:\"]+@[^\\s<>(),;:\"]+?)>?\\.?$"));
    static const QRegularExpression rcpt(QStringLiteral("rcpt to:\\s*<?([^\\s<>]+@[^\\s<>]+)"), CI);
    // The address search runs on capture 3, the rest of the line, because group 2 lies inside the
    // label alternation.
    static const QRegularExpression label(
        QStringLiteral("(recipient( address)?|original[- ]recipient|final[- ]recipient|failed recipient|"
                       "destinataire|destinatario|empf[äa]e?nger|адресат|получатель|宛先|收件人|"
                       "e-?mail address|address|adresse|indirizzo)\\s*:\\s*(.*)$"),
        CI | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression& failureLine = failureWords();
    // Addresses whose local part is mailer-daemon or mail-daemon are never taken, whatever else
    // the line says.
    static const QRegularExpression daemon(QStringLiteral("^(mailer-?daemon|mail-?daemon)$"), CI);

    QStringList out;
    auto take = [&](const QString& raw, bool withReason = false) {
        const QString a = DeliveryReport::addressOf(raw);
        if (a.isEmpty() || never.contains(a.toLower()) || daemon.match(a.section(QLatin1Char('@'), 0, 0)).hasMatch())
            return;
        // An address given with its own reason is taken even when it is
        // also the notice's addressee or the original's sender.
        if (!withReason && unlikely.contains(a.toLower()))
            return;
        addUnique(out, a);
    };
    // An address alone on its line is taken only under a line that leads
    // to it: one ending in ":" or telling the failure ("The following
    // address(es) failed:", "did not reach the following recipient(s):"),
    // not under "A message sent by" or "to the address".
    // A lead counts for the next two lines (a reason may stand between),
    // and for the whole list of addresses under it up to a blank line.
    static const QRegularExpression heading(QStringLiteral("^[-=*#_]{3,}\\s*\\S"));
    // Counts the lines since the last leading line; starting at 2 means no line before the first
    // lead counts as led.
    int sinceLead = 2;
    bool inList = false;
    // The indentation of the last recipient taken: the lines under it that
    // are indented further give its reason, which may name other
    // addresses (the sender refused, the host that said so).
    int entryIndent = -1;
    const QStringList lines = notice.split(QLatin1Char('\n'));
    // Only a line with an "@" names a recipient: the lines after the last
    // one are not read.
    qsizetype end = lines.size();
    // If no line has an "@", end reaches 0 and the loop reads nothing.
    while (end > 0 && !lines[end - 1].contains(QLatin1Char('@')))
        --end;
    for (qsizetype n = 0; n < end; ++n) {
        QString line = lines[n];
        // A tab counts as eight columns, so a reason indented by one tab lies deeper than an entry
        // indented by fewer than eight spaces.
        int indent = 0;
        for (const QChar c : std::as_const(line)) {
            if (c == QLatin1Char(' '))
                ++indent;
            else if (c == QLatin1Char('\t'))
                indent += 8;
            else
                break;
        }
        line = line.trimmed();
        // A blank line ends any list and any reason block, but the lead count keeps its value.
        if (line.isEmpty()) {
            inList = false;
            entryIndent = -1;
            continue;
        }
        if (line.size() > LongLine)
            continue;
        // Lines indented deeper than the last taken entry are its reason; they are skipped, so no
        // address in them is taken.
        if (entryIndent >= 0 && indent > entryIndent)
            continue;
        // The test comes after trimming, so an indented "> a@b" is skipped too.
        if (line.startsWith(QLatin1Char('>')))
            continue;
        const bool failureWords = failureLine.match(line).hasMatch() || permanentReply().match(line).hasMatch();
        // A leading line ends in ":", carries failure words or a permanent reply code, or is a
        // heading such as "--- Errors".
        const bool leads = line.endsWith(QLatin1Char(':')) || failureWords || heading.match(line).hasMatch();
        // "The following address(es) failed:" sets the count to 0 and a reason line after it makes
        // it 1, so an address on the next line is still led; a second reason line makes it 2 and
        // ends the lead.
        const bool led = sinceLead <= 1;
        // Inside a list the count does not grow, so a long run of lines stays led until a blank
        // line; a leading line always resets the count to 0.
        auto passLine = [&] {
            if (leads)
                sinceLead = 0;
            else if (!inList)
                ++sinceLead;
        };
        if (!line.contains(QLatin1Char('@'))) {
            passLine();
            continue;
        }
        const bool help = helpLine().match(line).hasMatch();
        // head is the line without its bullet; the RCPT, label, failure and line-end searches
        // below still use the whole line.
        const QString head = line.mid(bullets.match(line).capturedLength());
        // An address that starts the line: "<a@b>: host said...",
        // "a@b (reason: ...)", "-- a@b", "Name <a@b>: malformed".
        QString first;
        bool withReason = false;
        // For "\"a@b\" <c@d>", both plainFirst and displayThenAngle match and c@d is taken. For
        // "a@b: refused <c@d>", the display part holds ":", so a@b is taken.
        if (auto m = angleFirst.match(head); m.hasMatch()) {
            first = m.captured(1);
            withReason = reasonAfter.match(head.mid(m.capturedEnd())).hasMatch();
        } else if (auto p = plainFirst.match(head); p.hasMatch()) {
            const auto d = displayThenAngle.match(head);
            if (d.hasMatch() && !d.captured(0).contains(QLatin1Char(':'))) {
                first = d.captured(1);
                withReason = reasonAfter.match(head.mid(d.capturedEnd())).hasMatch();
            } else {
                first = p.captured(1);
                withReason = reasonAfter.match(head.mid(p.capturedEnd(1))).hasMatch();
            }
        }
        if (!first.isEmpty()) {
            // A starting address is taken only when a reason follows it or a lead came within the
            // last two lines; otherwise it is ignored and the lead count is left as it is.
            if (withReason || led) {
                take(first, withReason);
                // Taking an address opens a list and sets the indent that marks its reason lines.
                inList = true;
                entryIndent = indent;
            }
            continue;
        }
        // From here on the line has an "@" but no address at its start; a help line gives no
        // address.
        passLine();
        if (help)
            continue;
        // An "RCPT TO:" line of an SMTP transcript names its recipient directly.
        if (auto m = rcpt.match(line); m.hasMatch()) {
            take(m.captured(1));
            continue;
        }
        if (auto m = label.match(line); m.hasMatch()) {
            for (const QString& a : addresses(m.captured(3)))
                take(a);
            continue;
        }
        // A line with failure words gives every address in it, each still passing through the
        // never and unlikely filters.
        if (failureWords) {
            for (const QString& a : addresses(line))
                take(a);
            continue;
        }
        // "User mailbox exceeds allowed size: a@b" (not "To: a@b")
        if (auto m = lineEnd.match(line);
            m.hasMatch() && line.left(m.capturedStart()).trimmed().contains(QLatin1Char(' ')))
            take(m.captured(1));
    }
    // out keeps the order in which addresses were first seen, with duplicates differing only in
    // case left out.
    return out;
}

} // namespace NoticeText
