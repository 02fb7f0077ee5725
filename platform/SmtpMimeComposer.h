#pragma once

#include "platform/SmtpTypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Builds the MIME text of a message (RFC 5322/2045): UTF-8 throughout,
// encoded words in headers, base64 parts. Attachments and inline files are
// encoded once and kept, so a mailing pays for them once, not per message.
// No header value can carry a line break: CR and LF become blanks.
class SmtpMimeComposer
{
public:
    // Composes the message; false with *error (naming the file) when an
    // attachment or inline file cannot be read.
    bool compose(const SmtpMail& mail, QByteArray* out, QString* error);
    void clearCache() { m_parts.clear(); }

    // Header helpers, public for tests.
    static QByteArray encodeHeaderText(const QString& text);
    static QByteArray encodeMailbox(const QString& name, const QString& address);
    static QString oneLine(const QString& text);
    static QByteArray base64Lines(const QByteArray& bytes);

private:
    bool filePart(const SmtpFilePart& part, bool isInline, QByteArray* out, QString* error);
    QHash<QString, QByteArray> m_parts;
};
