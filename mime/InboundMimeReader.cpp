/*
 * Fills an InboundMessage from the MIME structure of a received message, using VMime.
 * InboundMessageParser walks the body tree depth first and records every part's type. Along the
 * way it joins plain and HTML text into the body, parses delivery-status parts into per-recipient
 * DSN entries, and collects the To and Cc addresses of returned originals. The message counts as a
 * report only when both a multipart/report container and a delivery-status part were seen.
 * decodeHeader() works on single header values, apart from the walk.
 */
#include "mime/InboundMimeReader.h"

#include "mailaccounts/InboundMessage.h"
#include "mime/VmimeSupport.h"

#include <QRegularExpression>

#include <sstream>

namespace {

std::string extractDecoded(const vmime::shared_ptr<const vmime::body>& body)
{
    std::ostringstream os;
    vmime::utility::outputStreamAdapter out(os);
    body->getContents()->extract(out);
    return os.str();
}

QString toUnicode(const std::string& bytes, const vmime::charset& cs)
{
    try {
        std::string utf8;
        vmime::charset::convert(bytes, utf8, cs, vmime::charsets::UTF_8);
        return QString::fromStdString(utf8);
    } catch (...) {
        // Any conversion failure falls back to Latin-1, which maps every byte to one character, so
        // the text still comes through undecoded rather than being lost.
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
}

} // namespace

class InboundMessageParser
{
public:
    explicit InboundMessageParser(InboundMessage& m) : msg(m) {}

    void walk(const vmime::shared_ptr<const vmime::body>& body, int depth)
    {
        // Bounds the recursion at depths 0 to 20; any part nested deeper is skipped without a
        // trace.
        if (depth > 20)
            return;
        const vmime::mediaType type = body->getContentType();
        const std::string mt = type.getType();
        const std::string st = type.getSubType();
        msg.m_partTypes << QString::fromStdString(mt + '/' + st).toLower();
        if (mt == vmime::mediaTypes::MULTIPART) {
            if (st == "report")
                reportSeen = true;
            for (size_t i = 0; i < body->getPartCount(); ++i)
                walk(body->getPartAt(i)->getBody(), depth + 1);
            return;
        }
        if (mt == vmime::mediaTypes::MESSAGE && (st == "delivery-status" || st == "global-delivery-status")) {
            deliveryStatus(QString::fromStdString(extractDecoded(body)));
            return;
        }
        if ((mt == vmime::mediaTypes::MESSAGE && (st == "rfc822" || st == "global")) ||
            (mt == vmime::mediaTypes::TEXT && st == "rfc822-headers")) {
            original(QByteArray::fromStdString(extractDecoded(body)));
            return;
        }
        // Other leaf types, such as images and attachments, contribute only their type to
        // m_partTypes.
        if (mt == vmime::mediaTypes::TEXT && (st == "plain" || st == "html")) {
            QString t = toUnicode(extractDecoded(body), body->getCharset());
            if (st == "html")
                t = InboundMessage::htmlText(t);
            // Text parts are joined with one newline, in tree order; HTML is first reduced to text
            // by htmlText.
            if (!msg.m_body.isEmpty())
                msg.m_body += QLatin1Char('\n');
            msg.m_body += t;
        }
    }

    void deliveryStatus(const QString& text)
    {
        statusSeen = true;
        msg.m_reportTexts << text;
        const auto blocks = InboundMessage::parseFieldBlocks(text);
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const auto& b = blocks[i];
            QString addr = b.value(QStringLiteral("final-recipient"));
            if (addr.isEmpty())
                addr = b.value(QStringLiteral("original-recipient"));
            if (addr.isEmpty())
                continue; // the per-message block
            DsnRecipient r;
            r.address = InboundMessage::bareAddress(addr);
            r.action = b.value(QStringLiteral("action")).trimmed().toLower();
            // Takes the first class.subject.detail code in the Status value, e.g. "5.1.1" from
            // "5.1.1 (user unknown)". A value without such a code leaves status empty.
            static const QRegularExpression code(QStringLiteral("([245])\\.(\\d{1,3})\\.(\\d{1,3})"));
            const auto m = code.match(b.value(QStringLiteral("status")));
            r.status = m.hasMatch() ? m.captured(0) : QString();
            msg.m_dsn << r;
        }
    }

    void original(const QByteArray& raw)
    {
        // Each header block is appended whole, followed by a newline, so several returned
        // originals accumulate in m_originalHeaders.
        msg.m_originalHeaders += QString::fromUtf8(InboundMessage::headerBlock(raw)) + QLatin1Char('\n');
        for (const QString& line : InboundMessage::unfoldedLines(InboundMessage::headerBlock(raw))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                continue;
            const QString name = line.left(colon).trimmed().toLower();
            if (name != QStringLiteral("to") && name != QStringLiteral("cc"))
                continue;
            // Each comma-separated piece goes through bareAddress, and pieces that yield no
            // address are dropped.
            for (const QString& part : line.mid(colon + 1).split(QLatin1Char(','))) {
                const QString a = InboundMessage::bareAddress(part);
                if (!a.isEmpty())
                    msg.m_original << a;
            }
        }
    }

    // The MIME structure of a message whose headers were read already.
    static void read(const QByteArray& raw, InboundMessage& message)
    {
        try {
            VmimeSupport::ensurePlatform();
            vmime::message vm;
            vm.parse(raw.toStdString());
            InboundMessageParser p(message);
            p.walk(vm.getBody(), 0);
            // Both must be seen: a delivery-status part outside multipart/report, or a report
            // without one, does not mark the message as a report.
            message.m_isReport = p.reportSeen && p.statusSeen;
        } catch (...) {
            // A message VMime cannot read still has its headers.
        }
    }

    InboundMessage& msg;
    bool reportSeen = false;
    bool statusSeen = false;
};

namespace InboundMimeReader {

void read(const QByteArray& raw, InboundMessage& message)
{
    InboundMessageParser::read(raw, message);
}

QString decodeHeader(const QByteArray& value)
{
    const std::string raw = value.toStdString();
    try {
        // For example "=?ISO-8859-1?Q?Caf=E9?=" comes out as "Café".
        return QString::fromStdString(vmime::text::decodeAndUnfold(raw)->getConvertedText(vmime::charsets::UTF_8));
    } catch (...) {
        return QString::fromUtf8(value);
    }
}

} // namespace InboundMimeReader
