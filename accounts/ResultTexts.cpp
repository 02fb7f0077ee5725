/*
 * Assembles the result messages by joining the context's language texts with CR LF, with every
 * number formatted by count. The functions only concatenate; each text comes from
 * LedgeronContext::text by its key.
 */
#include "accounts/ResultTexts.h"

#include "accounts/LedgeronContext.h"

#include <cmath>

namespace ResultTexts {

namespace {

// Two in a row leave the blank line after the heading.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString count(double value)
{
    // Finite whole values below 1e15 in magnitude print as integers, so 3.0 gives "3". Everything
    // else uses up to 15 significant digits, so 2.5 gives "2.5".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString testFailed(const LedgeronContext& c, const QString& error)
{
    return c.text(QStringLiteral("AccountNotCorrect")) + kCrLf + kCrLf + error;
}

QString subscriptionCheck(const LedgeronContext& c, double subscriptions, double removals, double others)
{
    return c.text(QStringLiteral("SincroOk")) + kCrLf + kCrLf + c.text(QStringLiteral("CiSono")) + QStringLiteral(":") +
           kCrLf + count(subscriptions) + u' ' + c.text(QStringLiteral("NuoveIscrizioni")) + kCrLf + count(removals) +
           u' ' + c.text(QStringLiteral("NuoveCancellazioni")) + kCrLf + count(others) + u' ' +
           c.text(QStringLiteral("AltriMessaggi"));
}

QString bounceCheck(const LedgeronContext& c, double removals, double messages)
{
    // The last line reads "Su", then the message count, then the "MessaggiTotali" text.
    return c.text(QStringLiteral("SincroOk")) + kCrLf + kCrLf + c.text(QStringLiteral("CiSono")) + QStringLiteral(":") +
           kCrLf + count(removals) + u' ' + c.text(QStringLiteral("EmailDiRitorno")) + kCrLf +
           c.text(QStringLiteral("Su")) + u' ' + count(messages) + u' ' + c.text(QStringLiteral("MessaggiTotali"));
}

QString checkFailed(const LedgeronContext& c, const QString& error)
{
    return c.text(QStringLiteral("SincroKo")) + kCrLf + kCrLf + error;
}

} // namespace ResultTexts
