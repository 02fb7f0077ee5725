/*
 * Turns the totals of one mailbox run into the report message: a head line chosen by the outcome,
 * the counts in the order of the run's kind, then the unread count and the error list only when
 * there is something to show in them.
 */
#include "main/listwindow/MailboxRunReport.h"

QString MailboxRunReport::number(double value)
{
    // Fifteen significant digits in 'g' form print whole counts with no decimals and no exponent,
    // e.g. 3.0 gives "3" and 1234567.0 gives "1234567".
    return QString::number(value, 'g', 15);
}

QString MailboxRunReport::text(const Texts& t) const
{
    const QString crlf = QStringLiteral("\r\n");
    QString head;
    switch (outcome) {
    case Completed:
        head = t.sincroOk;
        break;
    case Stopped:
        head = t.runStopped;
        break;
    case Failed:
        head = t.runFailed;
        break;
    }
    QString s = head + crlf + crlf + t.ciSono + QStringLiteral(":") + crlf + number(mailboxes) +
                QStringLiteral(" Account") + crlf;
    if (kind == Subscribe) {
        s += number(subscriptions) + QLatin1Char(' ') + t.nuoveIscrizioni + crlf;
        s += number(removals) + QLatin1Char(' ') + t.nuoveCancellazioni + crlf;
        s += number(messages) + QLatin1Char(' ') + t.altriMessaggi;
    } else {
        s += number(removals) + QLatin1Char(' ') + t.emailDiRitorno + crlf;
        s += number(messages) + QLatin1Char(' ') + t.altriMessaggi;
    }
    // A run with nothing left unread adds no line at all rather than a line reading 0.
    if (refused > 0)
        s += crlf + number(refused) + QLatin1Char(' ') + t.nonLetti;
    if (!errors.isEmpty())
        s += crlf + crlf + t.errori + QStringLiteral(":") + crlf + errors.join(crlf);
    return s;
}
