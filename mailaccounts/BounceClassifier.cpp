#include "mailaccounts/BounceClassifier.h"

#include "mailaccounts/InboundMessage.h"

#include <QRegularExpression>

namespace {

bool isSystemAddress(const QString& a)
{
    const QString local = a.section(QLatin1Char('@'), 0, 0).toLower();
    return local == QStringLiteral("mailer-daemon") || local == QStringLiteral("postmaster") ||
           local == QStringLiteral("mail-daemon") || local == QStringLiteral("root");
}

void addUnique(QStringList& list, const QString& a)
{
    for (const QString& x : list)
        if (x.compare(a, Qt::CaseInsensitive) == 0)
            return;
    list << a;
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

QStringList BounceClassifier::addressesOf(const InboundMessage& m) const
{
    QStringList out;
    const QString failed = m.header(QStringLiteral("x-failed-recipients"));
    for (const QString& part : failed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString a = InboundMessage::bareAddress(part);
        if (!a.isEmpty())
            addUnique(out, a);
    }
    if (!out.isEmpty())
        return out;
    for (const QString& a : m.originalRecipients())
        if (a.compare(m_own, Qt::CaseInsensitive) != 0 && !isSystemAddress(a))
            addUnique(out, a);
    if (!out.isEmpty())
        return out;
    // The addresses the notice names in its text, the mailbox's own, the
    // notice's sender and system senders left out. Stop at the returned
    // original, whose headers name the mailbox and the list's sender.
    static const QRegularExpression addr(QStringLiteral("[A-Za-z0-9_.=+&-]+@[A-Za-z0-9_.-]+\\.[A-Za-z0-9_]{2,9}"));
    QString body = m.bodyText();
    static const QRegularExpression cut(
        QStringLiteral("^(-+ ?(original message|this is a copy|below this line)|--- Below this line)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const auto c = cut.match(body);
    if (c.hasMatch())
        body = body.left(c.capturedStart());
    auto it = addr.globalMatch(body);
    while (it.hasNext()) {
        const QString a = it.next().captured(0);
        if (a.compare(m_own, Qt::CaseInsensitive) == 0 || a.compare(m.fromAddress(), Qt::CaseInsensitive) == 0 ||
            isSystemAddress(a))
            continue;
        addUnique(out, a);
    }
    return out;
}

BounceVerdict BounceClassifier::classify(const InboundMessage& m) const
{
    BounceVerdict v;
    if (m.isDeliveryReport()) {
        bool delayed = false;
        for (const DsnRecipient& r : m.dsnRecipients()) {
            const bool permanent = r.status.startsWith(QLatin1Char('5'));
            if (r.action == QStringLiteral("failed") && (permanent || r.status.isEmpty())) {
                if (!r.address.isEmpty())
                    addUnique(v.addresses, r.address);
            } else if (r.action == QStringLiteral("delayed") || r.status.startsWith(QLatin1Char('4'))) {
                delayed = true;
            }
        }
        if (!v.addresses.isEmpty()) {
            v.kind = BounceVerdict::Bounce;
            v.reason = QStringLiteral("delivery report");
        } else {
            v.kind = delayed ? BounceVerdict::Delayed : BounceVerdict::NotBounce;
            v.reason = delayed ? QStringLiteral("delivery delayed") : QStringLiteral("report without failures");
        }
        return v;
    }
    if (m.hasHeader(QStringLiteral("x-failed-recipients"))) {
        v.addresses = addressesOf(m);
        v.kind = v.addresses.isEmpty() ? BounceVerdict::NotBounce : BounceVerdict::Bounce;
        v.reason = QStringLiteral("failed-recipients header");
        return v;
    }
    if (isAutoReply(m)) {
        v.kind = BounceVerdict::AutoReply;
        v.reason = QStringLiteral("automatic reply");
        return v;
    }
    static const QRegularExpression delay(
        QStringLiteral("\\b(delayed|delay|warning|still being retried|ritardo|ritardata)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (delay.match(m.subject()).hasMatch()) {
        v.kind = BounceVerdict::Delayed;
        v.reason = QStringLiteral("delay notice");
        return v;
    }
    for (const BounceRule& r : m_rules) {
        if (!r.matches(m))
            continue;
        v.addresses = addressesOf(m);
        v.kind = v.addresses.isEmpty() ? BounceVerdict::NotBounce : BounceVerdict::Bounce;
        v.reason = QStringLiteral("rule %1").arg(r.id);
        return v;
    }
    v.reason = QStringLiteral("no rule matched");
    return v;
}
