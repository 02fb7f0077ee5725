#pragma once

#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/MailboxRun.h"

// Returned mail: every permanently failed recipient is acted on per
// AfterReturn in the chosen folder.
class BouncePolicy : public MailboxPolicy
{
public:
    struct Settings
    {
        int afterReturn = 0;    // AfterReturn
        qint64 folder = 0;      // FolderRemove
        bool subGroups = false; // SubGroupCheck
        QString mailboxAddress; // never taken for a failed recipient
    };
    BouncePolicy(Settings s, QList<BounceRule> rules);

    void prepare(ListUpdater& list) override;
    MailboxDecision decide(const QByteArray& raw) override;
    MailboxLedger::Kind apply(const MailboxDecision& d, ListUpdater& list) override;
    void countOther() override {}

    int removals() const { return m_removed; }
    int messages() const { return m_messages; }

private:
    Settings m_s;
    BounceClassifier m_classifier;
    int m_removed = 0;
    int m_messages = 0;
};
