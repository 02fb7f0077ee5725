#pragma once

#include <QString>

class LedgeronContext;

// The contents of the messages that report a connection test and a mailbox
// check, from the message texts of the language in use.
namespace ResultTexts {

// A count as the messages write it: whole numbers without decimals ("3").
QString count(double value);

// "AccountNotCorrect", a blank line, the error.
QString testFailed(const LedgeronContext& context, const QString& error);
// "SincroOk", a blank line, "CiSono:", then one line per count.
QString subscriptionCheck(const LedgeronContext& context, double subscriptions, double removals, double others);
QString bounceCheck(const LedgeronContext& context, double removals, double messages);
// "SincroKo", a blank line, the error.
QString checkFailed(const LedgeronContext& context, const QString& error);

} // namespace ResultTexts
