#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The gateway's answers: a text of pairs "key=value" joined by "&". Keys are
// compared exactly; values are not percent-decoded; numbers are read in the
// C locale (a point before the decimals). An empty answer, a pair without
// "=", an empty pair, an answer without a status pair or a figure that is
// not a number (or a count past the 64-bit range) is malformed: a failure,
// never a success.
namespace SmsGatewayAnswer {

using Pairs = QList<QPair<QString, QString>>;

// The pairs in order; false with the reason when the text is not made of pairs.
bool split(const QByteArray& body, Pairs* pairs, QString* error);

struct Credit
{
    enum class Outcome { Ok, Refused, Malformed };
    Outcome outcome = Outcome::Malformed;
    // Figures given before a refusing status pair count; later ones stay 0.
    double credit = 0;  // "credit_left"
    qint64 basic = 0;   // "basic_sms"
    qint64 classic = 0; // "classic_sms"
    QString status;     // the status value as received
    QString error;      // why the answer is malformed
};
Credit credit(const QByteArray& body);

struct Send
{
    enum class Outcome { Sent, Refused, Malformed };
    Outcome outcome = Outcome::Malformed;
    QString status;            // as received
    bool hasRemaining = false; // a "remaining_sms" pair whose value begins with a number
    double remaining = 0;      // that number
    int code = 0;              // "code": the leading number, rounded
    QString message;           // "message", every "+" a blank
    QString error;             // why the answer is malformed
};
Send send(const QByteArray& body);

// The leading number of a text read with "." as decimal point (0 when the
// text does not begin with a number or its digits pass the range of a
// double); *found tells whether a usable one was there.
double leadingNumber(const QString& text, bool* found = nullptr);

} // namespace SmsGatewayAnswer
