#pragma once

#include "main/sms/SmsAccounts.h"

#include <QString>

// What the campaign window computes and keeps apart from its controls.
namespace SmsComposer {

// "LastMessage.txt" of the data folder: the last SMS text.
QString lastMessageFile();
// The saved text without one final CR LF; false when there is no file.
bool readLastMessage(QString* text);
// Writes the text as it stands (UTF-16 with byte-order mark, no line end
// added). Unless create, only a file that already exists is rewritten.
bool writeLastMessage(const QString& text, bool create, QString* error = nullptr);

// An account as the account list shows it: "u1 ( Skebby ) ".
QString accountCaption(const SmsAccount& account);

// Consumption estimate: parts of the text times the valid recipients.
qint64 estimate(qsizetype textLength, qint64 validRecipients);

} // namespace SmsComposer
