#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One recipient block of a delivery status report (RFC 3464).
struct DsnRecipient
{
    QString address; // Final-Recipient (Original-Recipient when missing)
    QString action;  // lower case: failed, delayed, delivered, relayed, expanded
    QString status;  // e.g. "5.1.1"
};

// A message read from a mailbox, reduced to what the mailbox runs look at.
// Parsing never throws: a damaged message gives what could be read.
class InboundMessage
{
public:
    // Mail past these limits is not given to the MIME parser: it descends
    // multipart levels recursively and rescans each level, so a hostile
    // message could exhaust the stack or take minutes. Every level needs a
    // Content-Type header naming multipart, so their count bounds the depth.
    static constexpr qsizetype kMaxSize = 32 * 1024 * 1024;
    static constexpr int kMaxMultipartHeaders = 64;

    enum class Refusal { None, TooLarge, TooDeep };
    // Whether a message is past the limits; a linear scan, no parsing.
    static Refusal refusal(const QByteArray& raw);
    // Content-Type headers naming multipart at the start of a line (as far
    // as `stopAfter` when given).
    static int multipartHeaders(const QByteArray& raw, int stopAfter = -1);

    // A refused message gives its top-level headers only.
    static InboundMessage parse(const QByteArray& raw);
    Refusal refused() const { return m_refused; }

    QString fromAddress() const { return m_from; }
    QString subject() const { return m_subject; }
    // First value of a top-level header (name without letter case), unfolded.
    QString header(const QString& name) const;
    bool hasHeader(const QString& name) const;
    // The top-level header block, unfolded, one field a line.
    QString headersText() const { return m_headersText; }
    // Readable text of the message (text parts; HTML without its tags), the
    // returned original and the report part left out.
    QString bodyText() const { return m_body; }

    bool isDeliveryReport() const { return m_isReport; }
    const QList<DsnRecipient>& dsnRecipients() const { return m_dsn; }
    // Recipients named by a returned original message (its To/Cc headers).
    const QStringList& originalRecipients() const { return m_original; }
    // Decoded text of each delivery-status part (also the global form).
    const QStringList& reportTexts() const { return m_reportTexts; }
    // Header blocks of the returned original messages, one after the other.
    const QString& originalHeaders() const { return m_originalHeaders; }
    // "type/subtype" of every part, containers included, in document order.
    const QStringList& partTypes() const { return m_partTypes; }
    // The message as it was read.
    const QByteArray& raw() const { return m_raw; }

    // The readable text of HTML: script and style elements and tags become a
    // blank, the common entities their characters. One pass over the text.
    static QString htmlText(const QString& html);

    // The address inside "Name <a@b>", "rfc822; a@b", "<a@b>" or "a@b".
    static QString bareAddress(const QString& text);
    // The header block of a message (up to its first blank line) and that
    // block as unfolded lines, one field a line.
    static QByteArray headerBlock(const QByteArray& raw);
    static QStringList unfoldedLines(const QByteArray& block);
    // Parses "Field: value" blocks separated by blank lines (the delivery-status body).
    static QList<QHash<QString, QString>> parseFieldBlocks(const QString& text);

private:
    QString m_from;
    QString m_subject;
    QString m_headersText;
    QHash<QString, QString> m_headers;
    QString m_body;
    bool m_isReport = false;
    QList<DsnRecipient> m_dsn;
    QStringList m_original;
    QStringList m_reportTexts;
    QString m_originalHeaders;
    QStringList m_partTypes;
    QByteArray m_raw;
    Refusal m_refused = Refusal::None;
    friend class InboundMessageParser;
};
