#include "mailaccounts/BounceClassifier.h"

#include "mailaccounts/DeliveryReport.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/NoticeText.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

void addUnique(QStringList& list, const QString& a)
{
    if (a.isEmpty())
        return;
    for (const QString& x : list)
        if (x.compare(a, Qt::CaseInsensitive) == 0)
            return;
    list << a;
}

// Every value of a header of the top-level block (the field may repeat).
QStringList headerValues(const InboundMessage& m, const QString& name)
{
    QStringList out;
    const QString prefix = name + QLatin1Char(':');
    for (const QString& line : m.headersText().split(QLatin1Char('\n')))
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            out << line.mid(prefix.size()).trimmed();
    return out;
}

QStringList failedRecipientsHeader(const InboundMessage& m)
{
    QStringList out;
    for (const QString& value : headerValues(m, QStringLiteral("x-failed-recipients")))
        for (const QString& part : value.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
            addUnique(out, DeliveryReport::addressOf(part));
    return out;
}

// Unfolded "name: value" lines of a header block given as text.
QList<std::pair<QString, QString>> headerFields(const QString& block)
{
    QList<std::pair<QString, QString>> out;
    for (QString l : block.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if ((l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t'))) && !out.isEmpty()) {
            out.last().second += QLatin1Char(' ') + l.trimmed();
            continue;
        }
        const qsizetype colon = l.indexOf(QLatin1Char(':'));
        if (colon <= 0 || l.left(colon).contains(QLatin1Char(' ')))
            continue;
        out << std::pair{l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed()};
    }
    return out;
}

struct Exclusions
{
    QSet<QString> never;    // the mailbox, the notice's sender, message identifiers
    QSet<QString> unlikely; // the notice's addressees, the returned original's sender
};

// Addresses that are not failed recipients of the notice.
Exclusions notRecipients(const InboundMessage& m, const QString& own, const QString& inlineOriginal)
{
    Exclusions out;
    auto add = [](QSet<QString>& set, const QString& text) {
        for (const QString& a : NoticeText::addresses(text))
            set.insert(a.toLower());
    };
    add(out.never, own);
    static const QStringList ids{QStringLiteral("message-id"), QStringLiteral("in-reply-to"),
                                 QStringLiteral("references"), QStringLiteral("content-id")};
    static const QStringList notice{QStringLiteral("to"),          QStringLiteral("cc"),
                                    QStringLiteral("reply-to"),    QStringLiteral("sender"),
                                    QStringLiteral("return-path"), QStringLiteral("errors-to")};
    for (const auto& [name, value] : headerFields(m.headersText())) {
        if (ids.contains(name) || name == QStringLiteral("from"))
            add(out.never, value);
        else if (notice.contains(name))
            add(out.unlikely, value);
    }
    static const QStringList original{
        QStringLiteral("from"),        QStringLiteral("sender"),     QStringLiteral("reply-to"),
        QStringLiteral("return-path"), QStringLiteral("message-id"), QStringLiteral("in-reply-to"),
        QStringLiteral("references"),  QStringLiteral("errors-to"),  QStringLiteral("list-unsubscribe"),
        QStringLiteral("list-post"),   QStringLiteral("list-owner"), QStringLiteral("list-help")};
    for (const QString& block : {m.originalHeaders(), inlineOriginal})
        for (const auto& [name, value] : headerFields(block)) {
            if (ids.contains(name))
                add(out.never, value);
            else if (original.contains(name))
                add(out.unlikely, value);
        }
    return out;
}

// The part of the body after the notice's own words, when it is a copy of
// the returned message: its header block.
QString inlineOriginalHeaders(const QString& body, const QString& own)
{
    if (own.size() >= body.size())
        return QString();
    QString rest = body.mid(own.size());
    // Skip the separator line and blank lines up to the header block.
    QStringList lines = rest.split(QLatin1Char('\n'));
    qsizetype start = 0;
    while (start < lines.size() && (lines[start].trimmed().isEmpty() || !lines[start].contains(QLatin1Char(':')) ||
                                    lines[start].startsWith(QLatin1Char('-'))))
        ++start;
    qsizetype end = start;
    while (end < lines.size() && !lines[end].trimmed().isEmpty())
        ++end;
    return lines.mid(start, end - start).join(QLatin1Char('\n'));
}

// Notices are short: the words past this size are not read (a huge or
// hostile message stays quick to classify).
constexpr qsizetype ReadLimit = 512 * 1024;

// The raw body, for a structure the MIME reader did not follow (indented
// or mismatched boundaries).
QString rawBody(const InboundMessage& m)
{
    const QByteArray& raw = m.raw();
    qsizetype start = raw.indexOf("\n\n");
    const qsizetype crlf = raw.indexOf("\r\n\r\n");
    if (crlf >= 0 && (start < 0 || crlf < start))
        start = crlf;
    return start < 0 ? QString() : QString::fromUtf8(raw.mid(start, ReadLimit));
}

// The notice's readable text, a forwarded notice unquoted.
QString noticeBody(const InboundMessage& m)
{
    const QString text = m.bodyText().trimmed().isEmpty() ? rawBody(m) : m.bodyText().left(ReadLimit);
    return NoticeText::unquoted(text);
}

bool isFeedbackOrReceipt(const InboundMessage& m)
{
    for (const QString& t : m.partTypes())
        if (t == QStringLiteral("message/feedback-report") || t == QStringLiteral("message/disposition-notification") ||
            t == QStringLiteral("message/global-disposition-notification"))
            return true;
    static const QRegularExpression type(
        QStringLiteral("report-type\\s*=\\s*\"?(feedback-report|disposition-notification)"),
        QRegularExpression::CaseInsensitiveOption);
    return type.match(m.header(QStringLiteral("content-type"))).hasMatch();
}

} // namespace

BounceClassifier::BounceClassifier(QList<BounceRule> rules, QString mailboxAddress)
    : m_rules(std::move(rules)), m_own(std::move(mailboxAddress))
{
}

bool BounceClassifier::isAutoReply(const InboundMessage& m)
{
    const QString autoSubmitted = m.header(QStringLiteral("auto-submitted")).trimmed().toLower();
    if (!autoSubmitted.isEmpty() && !autoSubmitted.startsWith(QStringLiteral("no")))
        return true;
    if (m.hasHeader(QStringLiteral("x-autoreply")) || m.hasHeader(QStringLiteral("x-autorespond")) ||
        m.hasHeader(QStringLiteral("x-autoresponder")))
        return true;
    const QString precedence = m.header(QStringLiteral("precedence")).trimmed().toLower();
    if (precedence == QStringLiteral("auto_reply"))
        return true;
    static const QRegularExpression subject(
        QStringLiteral("^(auto(matic)?\\s*(reply|response|antwort)|risposta automatica|out of (the )?office|"
                       "fuori ufficio|vacation|abwesenheit|absence|respuesta autom)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression autoPrefix(QStringLiteral("^auto:"), QRegularExpression::CaseInsensitiveOption);
    return subject.match(m.subject()).hasMatch() || autoPrefix.match(m.subject()).hasMatch();
}

QStringList BounceClassifier::addressesOf(const InboundMessage& m, const QString& body, const QString& own) const
{
    const QString inlineOriginal = inlineOriginalHeaders(body, own);
    const Exclusions excluded = notRecipients(m, m_own, inlineOriginal);
    QStringList out = NoticeText::failedRecipients(own, excluded.never, excluded.unlikely);
    if (!out.isEmpty())
        return out;
    // The notice names nobody in a form of its own: the returned original's
    // recipients that the notice mentions, or its only recipient.
    QStringList candidates = m.originalRecipients();
    for (const auto& [name, value] : headerFields(inlineOriginal))
        if (name == QStringLiteral("to") || name == QStringLiteral("cc"))
            candidates += value.split(QLatin1Char(','));
    QStringList originals;
    for (const QString& a : std::as_const(candidates)) {
        const QString bare = DeliveryReport::addressOf(a);
        if (!bare.isEmpty() && !excluded.never.contains(bare.toLower()) && !excluded.unlikely.contains(bare.toLower()))
            addUnique(originals, bare);
    }
    for (const QString& a : originals)
        if (own.contains(a, Qt::CaseInsensitive))
            addUnique(out, a);
    if (out.isEmpty() && originals.size() == 1)
        out = originals;
    if (!out.isEmpty())
        return out;
    // Last: the one address the notice's words name at all.
    QStringList named;
    for (const QString& a : NoticeText::addresses(NoticeText::withoutHelpLines(own)))
        if (!excluded.never.contains(a.toLower()) && !excluded.unlikely.contains(a.toLower()) &&
            !NoticeText::isSystemAddress(a))
            addUnique(named, a);
    if (named.size() == 1)
        out = named;
    return out;
}

BounceVerdict BounceClassifier::classify(const InboundMessage& m) const
{
    BounceVerdict v;
    auto bounce = [&](QStringList addresses, const QString& reason) {
        v.addresses = std::move(addresses);
        v.givenAs = QStringList(v.addresses.size(), QString());
        v.kind = v.addresses.isEmpty() ? BounceVerdict::NotBounce : BounceVerdict::Bounce;
        v.reason = reason;
        return v;
    };

    // The notice's text and its own part are read once (a large notice is
    // costly to go through line by line).
    const QString body = noticeBody(m);
    std::optional<QString> ownPart;
    auto own = [&]() -> const QString& {
        if (!ownPart)
            ownPart = NoticeText::ownPart(body);
        return *ownPart;
    };

    // 1. The report form, wherever it sits in the message; a report written
    // into the text part when there is no report part.
    QList<DeliveryReport::Recipient> report;
    for (const QString& text : m.reportTexts())
        report += DeliveryReport::recipients(text.left(ReadLimit));
    if (report.isEmpty())
        report = DeliveryReport::recipients(body);
    if (report.isEmpty() && m.reportTexts().isEmpty())
        report = DeliveryReport::recipients(rawBody(m)); // a report the MIME reader missed
    QStringList failed;
    QStringList givenAs;
    bool unusable = false;
    bool delayed = false;
    bool delivered = false;
    for (const DeliveryReport::Recipient& r : std::as_const(report)) {
        switch (r.outcome) {
        case DeliveryReport::Recipient::Failed:
            if (r.address.isEmpty())
                unusable = true;
            if (!r.address.isEmpty() && !failed.contains(r.address, Qt::CaseInsensitive)) {
                failed << r.address;
                givenAs << (r.original.compare(r.address, Qt::CaseInsensitive) == 0 ? QString() : r.original);
            }
            break;
        case DeliveryReport::Recipient::Delayed:
            delayed = true;
            break;
        case DeliveryReport::Recipient::Delivered:
            delivered = true;
            break;
        case DeliveryReport::Recipient::Unknown:
            break;
        }
    }
    if (unusable) {
        // A failed recipient named in no usable form: the failure headers,
        // then the notice's words name it.
        QStringList more = failedRecipientsHeader(m);
        if (more.isEmpty())
            more = addressesOf(m, body, own());
        for (const QString& a : more)
            if (!failed.contains(a, Qt::CaseInsensitive)) {
                failed << a;
                givenAs << QString();
            }
    }
    if (!failed.isEmpty()) {
        bounce(failed, QStringLiteral("delivery report"));
        v.givenAs = givenAs;
        return v;
    }
    if (delayed) {
        v.kind = BounceVerdict::Delayed;
        v.reason = QStringLiteral("delivery delayed");
        return v;
    }
    if (delivered && !unusable) {
        v.reason = QStringLiteral("delivered notice");
        return v;
    }

    // 2. The failure headers of the mail servers.
    const QStringList header = failedRecipientsHeader(m);
    if (!header.isEmpty())
        return bounce(header, QStringLiteral("failed-recipients header"));

    // 3. Feedback reports and read receipts are no returned mail.
    if (isFeedbackOrReceipt(m)) {
        v.reason = QStringLiteral("feedback report");
        return v;
    }

    // 4. JSON notices of sending services.
    const DeliveryReport::JsonNotice json = DeliveryReport::jsonNotice(m.bodyText().left(ReadLimit));
    if (json.kind == DeliveryReport::JsonNotice::Failed)
        return bounce(json.addresses, QStringLiteral("JSON notice"));
    if (json.kind == DeliveryReport::JsonNotice::Delayed) {
        v.kind = BounceVerdict::Delayed;
        v.reason = QStringLiteral("JSON delay notice");
        return v;
    }
    if (json.kind == DeliveryReport::JsonNotice::Other) {
        v.reason = QStringLiteral("JSON notice without failures");
        return v;
    }

    // 5. Notices written for people: a delay warning, or a failure told in
    // words (the stored rules, or the wordings of the common servers).
    const QString& ownText = own();
    const QString from = m.header(QStringLiteral("from"));
    const bool system =
        NoticeText::isSystemSender(from) || m.header(QStringLiteral("return-path")).trimmed() == QStringLiteral("<>");
    const bool failureSubject = NoticeText::subjectSaysFailure(m.subject());
    const bool failureText = NoticeText::textSaysFailure(ownText);
    const bool looksReturned = failureSubject || (system && failureText);
    if ((looksReturned || system) && NoticeText::saysDelay(m.subject(), ownText) && !NoticeText::saysFinal(ownText)) {
        v.kind = BounceVerdict::Delayed;
        v.reason = QStringLiteral("delay notice");
        return v;
    }
    if (system && !failureSubject && !failureText && NoticeText::saysDelivered(m.subject(), ownText)) {
        v.reason = QStringLiteral("delivered notice");
        return v;
    }
    // Returned mail whose report gives no outcome: its recipients, else the
    // notice's words.
    auto named = [&] {
        QStringList out;
        for (const DeliveryReport::Recipient& r : std::as_const(report))
            if (r.outcome == DeliveryReport::Recipient::Unknown)
                addUnique(out, r.address);
        return out.isEmpty() ? addressesOf(m, body, ownText) : out;
    };
    for (const BounceRule& r : m_rules) {
        if (!r.matches(m))
            continue;
        return bounce(named(), QStringLiteral("rule %1").arg(r.id));
    }
    if (looksReturned)
        return bounce(named(), QStringLiteral("failure notice"));

    // 6. Only now: automatic answers.
    if (isAutoReply(m)) {
        v.kind = BounceVerdict::AutoReply;
        v.reason = QStringLiteral("automatic reply");
        return v;
    }
    v.reason = QStringLiteral("no rule matched");
    return v;
}
