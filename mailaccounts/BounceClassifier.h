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
    // Per address, the form the sender gave it in when the report names the
    // failed recipient otherwise (Original-Recipient of a forwarded or
    // expanded address); empty when there is none.
    QStringList givenAs;
    QString reason; // for the log: "DSN 5.1.1", "rule 3", ...
};

// Tells returned mail from other mail. Returned mail is decided first: the
// delivery report wherever it sits in the message (a failed recipient is
// final even with a 4.x.x status; delayed and delivered ones are never
// acted on), the failed-recipients header, JSON notices of sending
// services, then the notices written for people (delay and delivered
// wordings, the stored rules, the failure wordings of the common servers).
// Automatic answers are recognised only after all that, and are never a
// bounce. The addresses are exactly the failed recipients: the mailbox, the
// notice's and the original's senders, message identifiers and help-desk
// addresses are never taken for one.
class BounceClassifier
{
public:
    BounceClassifier(QList<BounceRule> rules, QString mailboxAddress);
    BounceVerdict classify(const InboundMessage& message) const;

    static bool isAutoReply(const InboundMessage& message);

private:
    // The failed recipients the notice's words name; body is the notice's
    // text and own its part before the returned original.
    QStringList addressesOf(const InboundMessage& message, const QString& body, const QString& own) const;
    QList<BounceRule> m_rules;
    QString m_own;
};
