#include "mailaccounts/BouncePolicy.h"

#include "mailaccounts/EmailCheck.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/ListUpdater.h"

BouncePolicy::BouncePolicy(Settings s, QList<BounceRule> rules)
    : m_s(std::move(s)), m_classifier(std::move(rules), m_s.mailboxAddress)
{
}

void BouncePolicy::prepare(ListUpdater& list)
{
    list.setScope(m_s.folder, m_s.subGroups);
}

MailboxDecision BouncePolicy::decide(const QByteArray& raw)
{
    ++m_messages;
    const InboundMessage m = InboundMessage::parse(raw);
    MailboxDecision d;
    d.subject = m.subject();
    const BounceVerdict v = m_classifier.classify(m);
    if (v.kind != BounceVerdict::Bounce)
        return d;
    for (const QString& a : v.addresses)
        if (EmailCheck::isValid(a))
            d.addresses << a;
    if (!d.addresses.isEmpty())
        d.kind = MailboxDecision::Bounce;
    return d;
}

MailboxLedger::Kind BouncePolicy::apply(const MailboxDecision& d, ListUpdater& list)
{
    bool changed = false;
    for (const QString& a : d.addresses)
        if (list.removeAddress(a, MailboxChoices::addressAction(m_s.afterReturn)) > 0) {
            ++m_removed;
            changed = true;
        }
    return changed ? MailboxLedger::Bounced : MailboxLedger::NoChange;
}
