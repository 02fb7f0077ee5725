/*
 * Parses the gateway's answer text into pairs and reads the credit and send answers from them.
 * split checks the pair syntax and keeps the order. credit requires each known figure to be a
 * whole number text, while send takes only the leading number of remaining_sms and code and never
 * fails on them. Both need a status pair, and an answer that fails any check is reported as
 * Malformed with a short reason.
 */
#include "main/sms/SmsGatewayAnswer.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace SmsGatewayAnswer {

namespace {

// A figure of the credit answer: the whole value must be a number.
bool figure(const QString& value, double* out)
{
    bool ok = false;
    // The whole trimmed value must parse, so "12abc" fails here while leadingNumber would take 12;
    // an infinite result is refused as well.
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

bool split(const QByteArray& body, Pairs* pairs, QString* error)
{
    pairs->clear();
    // Servers end their text with a line break now and then.
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty()) {
        *error = QStringLiteral("empty answer");
        return false;
    }
    const QStringList parts = text.split(u'&');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) {
            *error = QStringLiteral("empty pair %1").arg(i + 1);
            return false;
        }
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) {
            *error = QStringLiteral("pair %1 has no \"=\"").arg(i + 1);
            return false;
        }
        // Further "=" end the value, as the gateway's pairs never hold one.
        const qsizetype next = part.indexOf(u'=', eq + 1);
        // Example: "a=b=c" gives key "a" and value "b", and "a=" gives an empty value.
        pairs->append({part.left(eq), part.mid(eq + 1, next < 0 ? -1 : next - eq - 1)});
    }
    return true;
}

double leadingNumber(const QString& text, bool* found)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    bool any = end > digitsStart;
    // The point counts only when digits stand on at least one side of it. "12.5abc" reads "12.5",
    // while a lone "-" or "." finds nothing and returns 0.
    if (end < t.size() && t[end] == u'.') {
        qsizetype frac = end + 1;
        while (frac < t.size() && t[frac] >= u'0' && t[frac] <= u'9')
            ++frac;
        if (frac > end + 1 || any) {
            any = any || frac > end + 1;
            end = frac;
        }
    }
    // Digits past the range of a double say nothing either.
    const double v = any ? QLocale::c().toDouble(t.left(end)) : 0;
    const bool usable = any && std::isfinite(v);
    if (found)
        *found = usable;
    return usable ? v : 0;
}

Credit credit(const QByteArray& body)
{
    Credit c;
    Pairs pairs;
    if (!split(body, &pairs, &c.error))
        return c;
    bool haveStatus = false;
    bool refused = false;
    for (const auto& [key, value] : pairs) {
        if (key == QLatin1String("status")) {
            haveStatus = true;
            c.status = value;
            // The first status other than "success" ends the loop, so figures after it stay 0. The
            // comparison is exact, unlike the trimmed, case-blind one in send.
            if (value != QLatin1String("success")) {
                refused = true;
                break;
            }
            continue;
        }
        double v = 0;
        const bool isFigure = key == QLatin1String("credit_left") || key == QLatin1String("basic_sms") ||
                              key == QLatin1String("classic_sms");
        if (!isFigure)
            continue;
        if (!figure(value, &v)) {
            c.error = QStringLiteral("%1 is not a number: %2").arg(key, value.left(40));
            return c;
        }
        // A count must fit the 64-bit figure it is stored in.
        if (key != QLatin1String("credit_left") && std::abs(v) >= 9.0e18) {
            c.error = QStringLiteral("%1 is out of range: %2").arg(key, value.left(40));
            return c;
        }
        if (key == QLatin1String("credit_left"))
            c.credit = v;
        else if (key == QLatin1String("basic_sms"))
            c.basic = std::llround(v);
        else
            c.classic = std::llround(v);
    }
    if (!haveStatus) {
        c.error = QStringLiteral("no status");
        return c;
    }
    c.outcome = refused ? Credit::Outcome::Refused : Credit::Outcome::Ok;
    return c;
}

Send send(const QByteArray& body)
{
    Send s;
    Pairs pairs;
    if (!split(body, &pairs, &s.error))
        return s;
    bool haveStatus = false;
    for (const auto& [key, value] : pairs) {
        if (key == QLatin1String("status")) {
            haveStatus = true;
            s.status = value;
        } else if (key == QLatin1String("remaining_sms")) {
            // A value that is no number says nothing of the credit left.
            s.remaining = leadingNumber(value, &s.hasRemaining);
        } else if (key == QLatin1String("code")) {
            // Clamping to ±1e9 keeps the rounded value inside an int; a text with no leading
            // number gives 0.
            s.code = static_cast<int>(std::lround(std::clamp(leadingNumber(value), -1e9, 1e9)));
        } else if (key == QLatin1String("message")) {
            // Only "+" is turned into a blank; percent escapes stay as received.
            s.message = QString(value).replace(u'+', u' ');
        }
    }
    if (!haveStatus) {
        s.error = QStringLiteral("no status");
        return s;
    }
    // Any status other than success, after trimming and lowering the case, is a refusal.
    s.outcome = s.status.trimmed().toLower() == QLatin1String("success") ? Send::Outcome::Sent : Send::Outcome::Refused;
    return s;
}

} // namespace SmsGatewayAnswer
