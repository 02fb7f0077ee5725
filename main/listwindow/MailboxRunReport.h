#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// The totals of one mailbox run of the main window and the message that
// reports them.
struct MailboxRunReport
{
    enum Kind { Subscribe, Bounce };
    enum Outcome { Completed, Stopped, Failed };

    // Language texts the message is made of (bVAR.SincroOk, ...).
    struct Texts
    {
        QString sincroOk, ciSono, nuoveIscrizioni, nuoveCancellazioni, altriMessaggi, emailDiRitorno;
        QString runFailed, runStopped, errori;
        QString nonLetti; // messages left unread (past the size or nesting limit)
    };

    Kind kind = Subscribe;
    Outcome outcome = Completed;
    double mailboxes = 0;     // mailboxes gone through (tested or not)
    double subscriptions = 0; // subscription run: new subscriptions
    double removals = 0;      // removals, or addresses removed for bounces
    double messages = 0;      // other messages, or messages read by a bounce run
    double refused = 0;       // messages left unread in the mailbox: too large or nested too deep
    QStringList errors;       // "<mailbox>: <what went wrong>", one per failed mailbox

    // The counts as the message shows them; a run that failed or was stopped
    // says so first and lists what went wrong, never "SincroOk".
    QString text(const Texts& t) const;
    // A count as plain text: a whole number has no decimals.
    static QString number(double value);
};

Q_DECLARE_METATYPE(MailboxRunReport)
