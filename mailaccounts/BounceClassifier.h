#pragma once

#include "mailaccounts/BounceRule.h"

#include <QList>
#include <QString>
#include <QStringList>

class InboundMessage;

// What a message in a bounce mailbox is.
struct BounceVerdict
{
    enum Kind {
        NotBounce, // ordinary mail, or a returned message with no address to act on
        Bounce,    // permanent failure: addresses holds the failed recipients
        Delayed,   // a delivery is only delayed (4.x.x): not a bounce
        AutoReply, // vacation / out-of-office / other automatic answer: never a bounce
    };
    Kind kind = NotBounce;
    QStringList addresses;
    QString reason; // for the log: "DSN 5.1.1", "rule 3", ...
};

// Tells bounces from other mail: delivery status reports first (RFC 3464),
// then the failed-recipients header of MTAs, automatic answers (never a
// bounce), delay notices, and last the bounce rules.
class BounceClassifier
{
public:
    BounceClassifier(QList<BounceRule> rules, QString mailboxAddress);
    BounceVerdict classify(const InboundMessage& message) const;

    static bool isAutoReply(const InboundMessage& message);

private:
    QStringList addressesOf(const InboundMessage& message) const;
    QList<BounceRule> m_rules;
    QString m_own;
};
