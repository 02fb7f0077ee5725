/*
 * Reads a stored mail message with VMime into EmlParts: the subject, the first HTML part and the
 * first plain text part converted to UTF-8, the attachment count, and the decoded objects the HTML
 * part embeds. read() resets the result first and sets ok only after every step has succeeded, so
 * any VMime or standard exception leaves ok false with its text in error.
 */
#include "mime/EmlReader.h"

#include "mime/SmtpVmimePlatform.h"

#include <vmime/vmime.hpp>

namespace {

QString toUtf8Text(const vmime::contentHandler& content, const vmime::charset& charset)
{
    std::string raw;
    vmime::utility::outputStreamStringAdapter out(raw);
    content.extract(out);
    std::string converted;
    try {
        // If VMime cannot convert the charset, the raw bytes are kept and read as UTF-8 below.
        vmime::charset::convert(raw, converted, charset, vmime::charsets::UTF_8);
    } catch (const vmime::exception&) {
        converted = raw;
    }
    return QString::fromUtf8(converted.data(), qsizetype(converted.size()));
}

QByteArray bytesOf(const vmime::contentHandler& content)
{
    std::string raw;
    vmime::utility::outputStreamStringAdapter out(raw);
    content.extract(out);
    return QByteArray(raw.data(), qsizetype(raw.size()));
}

} // namespace

namespace EmlReader {

void read(const QByteArray& raw, EmlParts& parts)
{
    parts = EmlParts{};
    try {
        // Installs this program's VMime platform handler before anything is parsed; calls after
        // the first do nothing.
        SmtpVmimePlatform::install();
        auto message = vmime::make_shared<vmime::message>();
        message->parse(vmime::string(raw.constData(), size_t(raw.size())));
        const vmime::messageParser parser(message);
        parts.subject = QString::fromStdString(parser.getSubject().getConvertedText(vmime::charsets::UTF_8));
        parts.attachments = int(parser.getAttachmentCount());

        vmime::shared_ptr<const vmime::htmlTextPart> html;
        vmime::shared_ptr<const vmime::textPart> plain;
        for (const auto& part : parser.getTextPartList()) {
            // Only the first part of each subtype is kept, and later ones are ignored. If the cast
            // yields null, html stays empty, so a later HTML part can still be taken.
            if (!html && part->getType().getSubType() == vmime::mediaTypes::TEXT_HTML)
                html = vmime::dynamicCast<const vmime::htmlTextPart>(part);
            else if (!plain && part->getType().getSubType() == vmime::mediaTypes::TEXT_PLAIN)
                plain = part;
        }
        if (plain) {
            parts.hasPlain = true;
            parts.plain = toUtf8Text(*plain->getText(), plain->getCharset());
        }
        if (html) {
            parts.hasHtml = true;
            parts.html = toUtf8Text(*html->getText(), html->getCharset());
            for (size_t i = 0; i < html->getObjectCount(); ++i) {
                const auto object = html->getObjectAt(i);
                // The decoded bytes: a content handler hands them out unencoded.
                parts.objects.append({QString::fromStdString(object->getId()),
                                      QString::fromStdString(object->getType().generate()),
                                      bytesOf(*object->getData())});
            }
        }
        parts.ok = true;
    } catch (const vmime::exception& e) {
        parts.error = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        parts.error = QString::fromLocal8Bit(e.what());
    }
}

} // namespace EmlReader
