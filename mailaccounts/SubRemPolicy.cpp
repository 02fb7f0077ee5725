/*
 * Recognises subscription and removal requests in raw mailbox messages and applies them to a
 * ListUpdater, counting each outcome. prepare must run before apply, because it sets the removal
 * scope and resolves the folder that new subscribers go to. decide only classifies a message, and
 * apply acts on the single sender address that decide stored.
 */
#include "mailaccounts/SubRemPolicy.h"

#include "mailaccounts/EmailCheck.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/ListUpdater.h"

void SubRemPolicy::prepare(ListUpdater& list)
{
    list.setScope(m_s.removeFolder, m_s.removeSubGroups);
    m_folder = list.subscriptionFolder(m_s.subscribeFolder);
}

MailboxDecision SubRemPolicy::decide(const QByteArray& raw)
{
    const InboundMessage m = InboundMessage::parse(raw);
    MailboxDecision d;
    d.subject = m.subject();
    const QString subject = m.subject().trimmed();
    // Matching is exact after trimming and ignores case: " subscribe " counts as a request, but
    // "Subscribe me" does not.
    const bool isSubscribe = subject.compare(QStringLiteral("SUBSCRIBE"), Qt::CaseInsensitive) == 0;
    const bool isRemove = subject.compare(QStringLiteral("REMOVE"), Qt::CaseInsensitive) == 0;
    // A request whose sender is no valid address, or a subscription while
    // subscriptions are off, stays in the mailbox as another message.
    if ((!isSubscribe && !isRemove) || !EmailCheck::isValid(m.fromAddress()))
        return d;
    // With subscriptions off, a SUBSCRIBE message keeps the default decision, so it is treated
    // like any other message.
    if (isSubscribe && !m_s.subscribe)
        return d;
    d.kind = isSubscribe ? MailboxDecision::Subscribe : MailboxDecision::Remove;
    d.addresses << m.fromAddress();
    return d;
}

MailboxLedger::Kind SubRemPolicy::apply(const MailboxDecision& d, ListUpdater& list)
{
    // value(0) gives an empty string if the decision carries no address.
    const QString& email = d.addresses.value(0);
    if (d.kind == MailboxDecision::Subscribe) {
        if (!list.subscribe(email, m_folder))
            return MailboxLedger::NoChange;
        ++m_subscribed;
        return MailboxLedger::Subscribed;
    }
    // A removal counts only when removeAddress reports at least one changed entry.
    if (list.removeAddress(email, MailboxChoices::addressAction(m_s.removeAction)) == 0)
        return MailboxLedger::NoChange;
    ++m_removed;
    return MailboxLedger::Removed;
}
