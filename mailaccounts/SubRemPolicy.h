#pragma once

#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/MailboxRun.h"

// Subscription and removal requests: a message whose subject is SUBSCRIBE or
// REMOVE is a request from its sender's address.
class SubRemPolicy : public MailboxPolicy
{
public:
    struct Settings
    {
        bool subscribe = false;       // Subscribe
        qint64 subscribeFolder = 0;   // SubFldSubscribeID (-3 new subscriptions)
        int removeAction = 0;         // SubRemove
        qint64 removeFolder = 0;      // SubFldRemoveID
        bool removeSubGroups = false; // SubFldSottogruppi
    };
    explicit SubRemPolicy(Settings s) : m_s(s) {}

    void prepare(ListUpdater& list) override;
    MailboxDecision decide(const QByteArray& raw) override;
    MailboxLedger::Kind apply(const MailboxDecision& d, ListUpdater& list) override;
    void countOther() override { ++m_other; }

    double newSubscriptions() const { return m_subscribed; }
    double removals() const { return m_removed; }
    double otherMessages() const { return m_other; }

private:
    Settings m_s;
    qint64 m_folder = 0;
    double m_subscribed = 0;
    double m_removed = 0;
    double m_other = 0;
};
