/*
 * Decides whether an SMTP reply reports a mailbox that does not exist: by its enhanced status when
 * it has one, and only otherwise by the reply's wording.
 */
#include "platform/SmtpCodes.h"

#include <QRegularExpression>

bool SmtpCodes::isUnknownMailboxReply(const QString& reply)
{
    // Captures the three-digit code and, when present, the enhanced class, subject and detail;
    // "550 5.1.1 User unknown" gives 550, 5, 1, 1.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{3})[ -]?\\s*(?:(\\d)\\.(\\d{1,3})\\.(\\d{1,3}))?"));
    const auto m = re.match(reply);
    if (!m.hasMatch())
        return false;
    const int code = m.captured(1).toInt();
    if (code < 500 || code > 599)
        return false;
    // With an enhanced status the text is never looked at: "550 5.7.1 user unknown" gives false.
    if (!m.captured(2).isEmpty()) {
        if (m.captured(2) != QStringLiteral("5") || m.captured(3).toInt() != 1)
            return false;
        const int detail = m.captured(4).toInt();
        return detail == 1 || detail == 0 || detail == 10;
    }
    if (code != 550 && code != 551 && code != 553)
        return false;
    static const QRegularExpression unknown(
        QStringLiteral("user unknown|unknown user|no such (user|mailbox|recipient)|unknown (mailbox|recipient)|"
                       "(mailbox|user|recipient|address) (does not|doesn't) exist|mailbox not found|"
                       "invalid (mailbox|recipient)|not a valid mailbox|mailbox unavailable"),
        QRegularExpression::CaseInsensitiveOption);
    return unknown.match(reply).hasMatch();
}
