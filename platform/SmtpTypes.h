#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Plain data of the SMTP layer: where to send and what.

struct SmtpSettings
{
    enum class Security {
        None,     // plain SMTP
        Implicit, // TLS from the first byte (SMTPS)
        StartTls, // plain, then STARTTLS (required)
        Auto,     // STARTTLS when offered; on port 465 implicit TLS
    };
    QString host;
    int port = 25;
    Security security = Security::None;
    bool auth = false;
    QString user;
    QString password; // never logged, never part of an error text
    QString heloName;
    int timeoutSeconds = 30;
    // Extra trusted certificates (PEM) besides the system's, for a private CA.
    QString extraCaFile;
};

struct SmtpRecipient
{
    enum Kind { To = 0, Cc = 1, Bcc = 2 };
    QString name;
    QString address;
    Kind kind = To;
};

struct SmtpFilePart
{
    QString path;      // the file read
    QString name;      // file name shown to the reader
    QString contentId; // inline files only: the id that "cid:" refers to
};

struct SmtpMail
{
    QString senderName;
    QString senderAddress;
    QString returnPath; // envelope sender; the sender address when empty
    QString replyTo;
    bool readReceipt = false;
    int priority = 3; // 1 high, 3 normal, 5/4 low
    QString mailer;
    QList<QPair<QString, QString>> headers;
    QString subject;
    bool html = true;
    QString htmlBody;
    QString textBody;
    QList<SmtpFilePart> attachments;
    QList<SmtpFilePart> inlineFiles;
    QList<SmtpRecipient> recipients;
};

// The outcome of one send: code 0 = accepted by the server (see SmtpCodes).
struct SmtpResult
{
    SmtpResult() = default;
    SmtpResult(int c, const QString& text, const QString& refused = {}) : code(c), description(text), address(refused)
    {
    }
    int code = 0;
    QString description;
    // The recipient the server refused (RCPT), as it was sent; kept apart
    // from the description, which may be long and is cut where it is stored.
    QString address;
    bool ok() const { return code == 0; }
};
