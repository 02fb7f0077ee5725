#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The per-recipient facts of a delivery status report (RFC 3464 / 6533),
// read leniently: servers write "Field : value", leave out the blank line
// between recipients, put the recipient fields after Action and Status, or
// name the recipient in odd forms.
namespace DeliveryReport {

struct Recipient
{
    enum Outcome { Unknown, Failed, Delayed, Delivered };
    QString address;   // from Final-Recipient, usable as an address; empty when it is not
    QString original;  // from Original-Recipient
    QString finalText; // Final-Recipient as written
    QString action;    // lower case
    QString status;    // "5.1.1", empty when missing
    QString diagnostic;
    Outcome outcome = Unknown;
};

// The recipient records found in a report text. Records without any
// recipient field are left out.
QList<Recipient> recipients(const QString& text);

// The address of a recipient field value: "rfc822; a@b", "RFC822;<a@b>",
// "rfc/822;a@b", "<@relay,@relay2:a@b>", "a@b>", "=?utf-8?B?...?=@b", "a@b
// (comment)". Empty when no usable address is left.
QString addressOf(const QString& fieldValue);

// Whether text looks like a usable mailbox address (local part, "@",
// domain with a dot, no spaces).
bool isAddress(const QString& text);

// What a JSON delivery notice of a sending service says (Amazon SES
// notifications and events, and the bounce events of other services).
struct JsonNotice
{
    enum Kind { None, Failed, Delayed, Other };
    Kind kind = None;
    QStringList addresses; // failed recipients
};
JsonNotice jsonNotice(const QString& text);

} // namespace DeliveryReport
