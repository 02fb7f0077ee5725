/*
 * Turns each raw message of the returned-mail mailbox into a decision, then acts on the address
 * list. decide parses the message, takes the classifier's verdict and keeps only addresses that
 * pass EmailCheck. apply removes each kept address as AfterReturn says, and falls back to the form
 * the sender gave. prepare sets the folder and subgroup scope on the list before any removal.
 * m_messages counts decided messages across calls, and m_removed counts addresses that removed at
 * least one row.
 */
#include "mailaccounts/BouncePolicy.h"

#include "mailaccounts/EmailCheck.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/ListUpdater.h"

// m_s is declared before m_classifier, so it is built first and its mailboxAddress is ready to be
// passed here.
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
    // Delayed, automatic and ordinary verdicts keep the default kind, so the message leaves the
    // list unchanged.
    if (v.kind != BounceVerdict::Bounce)
        return d;
    for (qsizetype i = 0; i < v.addresses.size(); ++i) {
        const QString& a = v.addresses.at(i);
        const QString given = v.givenAs.value(i);
        const bool givenValid = !given.isEmpty() && EmailCheck::isValid(given);
        if (EmailCheck::isValid(a)) {
            d.addresses << a;
            d.givenAs << (givenValid ? given : QString());
        } else if (givenValid) {
            d.addresses << given;
            d.givenAs << QString();
        }
    }
    if (!d.addresses.isEmpty())
        d.kind = MailboxDecision::Bounce;
    return d;
}

MailboxLedger::Kind BouncePolicy::apply(const MailboxDecision& d, ListUpdater& list)
{
    bool changed = false;
    const MailboxChoices::AddressAction action = MailboxChoices::addressAction(m_s.afterReturn);
    for (qsizetype i = 0; i < d.addresses.size(); ++i) {
        int rows = list.removeAddress(d.addresses.at(i), action);
        // The list holds the address as it was sent to, before forwarding.
        const QString given = d.givenAs.value(i);
        // The given form is tried only when the reported address matched no row, so one recipient
        // is not removed twice.
        if (rows == 0 && !given.isEmpty())
            rows = list.removeAddress(given, action);
        if (rows > 0) {
            ++m_removed;
            changed = true;
        }
    }
    return changed ? MailboxLedger::Bounced : MailboxLedger::NoChange;
}
