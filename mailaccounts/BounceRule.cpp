/*
 * Decides whether one stored rule matches a message. It takes the part of the message that campo
 * names, trims it, and compares it with the trimmed testo in the way condizione says, ignoring
 * letter case. The two key lists hold editor keys in the order of the Field and Condition values.
 */
#include "mailaccounts/BounceRule.h"

#include "mailaccounts/InboundMessage.h"

bool BounceRule::matches(const InboundMessage& message) const
{
    const QString needle = testo.trimmed();
    // An inactive rule, or one whose text is only whitespace, never matches.
    if (!attiva || needle.isEmpty())
        return false;
    QString hay;
    switch (campo) {
    case Subject:
        hay = message.subject();
        break;
    case Sender:
        hay = message.header(QStringLiteral("from"));
        break;
    case Body:
        hay = message.bodyText();
        break;
    case Headers:
        hay = message.headersText();
        break;
    // campo and condizione are plain ints read from the database, so any value outside the enums
    // gives false, never a match.
    default:
        return false;
    }
    hay = hay.trimmed();
    switch (condizione) {
    case Contains:
        return hay.contains(needle, Qt::CaseInsensitive);
    case BeginsWith:
        return hay.startsWith(needle, Qt::CaseInsensitive);
    case EndsWith:
        return hay.endsWith(needle, Qt::CaseInsensitive);
    case Equals:
        return hay.compare(needle, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QStringList BounceRule::fieldKeys()
{
    return {QStringLiteral("bVAR.bce_Campo0"), QStringLiteral("bVAR.bce_Campo1"), QStringLiteral("bVAR.bce_Campo2"),
            QStringLiteral("bVAR.bce_Campo3")};
}

QStringList BounceRule::conditionKeys()
{
    return {QStringLiteral("bVAR.bce_Condizione0"), QStringLiteral("bVAR.bce_Condizione1"),
            QStringLiteral("bVAR.bce_Condizione2"), QStringLiteral("bVAR.bce_Condizione3")};
}
