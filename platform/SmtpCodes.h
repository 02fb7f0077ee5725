#pragma once

#include <QString>

// clang-format off
// The error codes the SMTP layer reports with OnError(code, description, address).
// This is the one table of them; descriptions never contain the password.
//
// | code | meaning                                                          | description                                   |
// |------|------------------------------------------------------------------|-----------------------------------------------|
// |  1   | not configured: no server address or no sender address          | what is missing                               |
// |  2   | the server cannot be reached (name, refused, unreachable)        | host:port and the system's reason             |
// |  3   | the secure layer failed (TLS handshake, certificate, no STARTTLS)| the reason                                    |
// |  4   | a recipient was refused for good as a mailbox that does not exist| "Recipient non-existant <" + address + ">: " |
// |      | (5xx with status 5.1.1/5.1.0/5.1.10, or 550/551/553 "user unknown")| + the server's reply                        |
// |  5   | a recipient was refused for another reason (4xx, other 5xx)      | "Recipient refused <" + address + ">: " + reply|
// |  6   | authentication failed                                            | the server's reply                            |
// |  7   | the sender address was refused (MAIL FROM)                       | the server's reply                            |
// |  8   | the message was refused (DATA or its end)                        | the server's reply                            |
// |  9   | time-out waiting for the server                                  | the step that timed out                       |
// | 10   | the connection was lost or the server answered out of protocol   | the reason                                    |
// | 11   | the message could not be composed (attachment or image unreadable)| the file and the reason                      |
// | 12   | the send was cancelled (Stop)                                    | "Transaction cancelled"                       |
// | 13   | the message was handed over (DATA) but the server's answer never | the reason (time-out, connection lost)        |
// |      | came: it may have been delivered (delivery not confirmed)        |                                               |
//
// Codes 4 and 5 also give the refused address as a value of its own
// (SmtpResult::address, the third value of OnError); only code 4 carries
// "non-existant", and the send engine blocks that address.
// clang-format on
namespace SmtpCodes {
constexpr int NotConfigured = 1;
constexpr int CannotConnect = 2;
constexpr int SecureLayer = 3;
constexpr int RecipientUnknown = 4;
constexpr int RecipientRefused = 5;
constexpr int Authentication = 6;
constexpr int SenderRefused = 7;
constexpr int MessageRefused = 8;
constexpr int TimedOut = 9;
constexpr int ConnectionLost = 10;
constexpr int Compose = 11;
constexpr int Cancelled = 12;
constexpr int NotConfirmed = 13;

// True when an SMTP reply to RCPT TO says for good that the mailbox does not
// exist: a 5xx reply with enhanced status 5.1.1, 5.1.0 or 5.1.10, or a
// 550/551/553 reply without enhanced status whose text says so.
bool isUnknownMailboxReply(const QString& reply);
} // namespace SmtpCodes
