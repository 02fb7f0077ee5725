#include "editor/EmlToHtml.h"

#include "editor/ImageAdoption.h"
#include "messagefile/HtmlDocument.h"
#include "platform/Paths.h"
#include "platform/SmtpVmimePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>

#include <vmime/vmime.hpp>

namespace {

QString toUtf8Text(const vmime::contentHandler& content, const vmime::charset& charset)
{
    std::string raw;
    vmime::utility::outputStreamStringAdapter out(raw);
    content.extract(out);
    std::string converted;
    try {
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

QString plainToHtml(const QString& text)
{
    QString body = HtmlDocument::escape(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\n', QStringLiteral("<br>\r\n"));
    return QStringLiteral("<!doctype html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n"
                          "<body style=\"font-family: Verdana, Geneva, sans-serif; font-size: 12px;\">\r\n") +
           body + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

QString cleanId(QString id)
{
    id = id.trimmed();
    if (id.startsWith(QStringLiteral("cid:"), Qt::CaseInsensitive))
        id = id.mid(4);
    if (id.startsWith(u'<') && id.endsWith(u'>'))
        id = id.mid(1, id.size() - 2);
    return id;
}

} // namespace

EmlToHtml::Result EmlToHtml::convert(const QByteArray& raw, const QString& folder)
{
    Result result;
    const QString work = platform::Paths::withSlash(folder);
    try {
        SmtpVmimePlatform::install();
        auto message = vmime::make_shared<vmime::message>();
        message->parse(vmime::string(raw.constData(), size_t(raw.size())));
        const vmime::messageParser parser(message);
        result.subject = QString::fromStdString(parser.getSubject().getConvertedText(vmime::charsets::UTF_8));

        vmime::shared_ptr<const vmime::htmlTextPart> html;
        vmime::shared_ptr<const vmime::textPart> plain;
        for (const auto& part : parser.getTextPartList()) {
            if (!html && part->getType().getSubType() == vmime::mediaTypes::TEXT_HTML)
                html = vmime::dynamicCast<const vmime::htmlTextPart>(part);
            else if (!plain && part->getType().getSubType() == vmime::mediaTypes::TEXT_PLAIN)
                plain = part;
        }
        if (!html) {
            const QString text = plain ? toUtf8Text(*plain->getText(), plain->getCharset()) : QString();
            if (!plain && parser.getAttachmentCount() == 0) {
                result.error = QStringLiteral("the message has no text");
                return result;
            }
            result.html = plainToHtml(text);
            result.ok = true;
            return result;
        }

        QString page = toUtf8Text(*html->getText(), html->getCharset());
        // Embedded pictures become files beside the page.
        QHash<QString, QString> byId; // content id or location -> file name
        QSet<QString> used;
        static const QMimeDatabase mimes;
        for (size_t i = 0; i < html->getObjectCount(); ++i) {
            const auto object = html->getObjectAt(i);
            const QString id = cleanId(QString::fromStdString(object->getId()));
            if (id.isEmpty())
                continue;
            const QString type = QString::fromStdString(object->getType().generate());
            QString suffix = mimes.mimeTypeForName(type).preferredSuffix();
            QString base = ImageAdoption::safeName(QFileInfo(id).completeBaseName().left(40));
            if (base.isEmpty() || base.contains(u'@'))
                base = QStringLiteral("image%1").arg(i + 1);
            if (suffix.isEmpty())
                suffix = QStringLiteral("bin");
            QString name = base + u'.' + suffix;
            for (int n = 2; used.contains(name); ++n)
                name = QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
            QFile out(work + name);
            // The decoded bytes: a content handler hands them out unencoded.
            const QByteArray bytes = bytesOf(*object->getData());
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                continue;
            used.insert(name);
            byId.insert(id, name);
            ++result.pictures;
        }
        if (!byId.isEmpty()) {
            HtmlDocument doc(page);
            for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
                const QString id = r.value.trimmed().startsWith(QStringLiteral("cid:"), Qt::CaseInsensitive)
                                       ? cleanId(r.value)
                                       : r.value.trimmed();
                if (const auto it = byId.constFind(id); it != byId.constEnd())
                    doc.setAttribute(r.element, r.attribute, *it);
            }
            page = doc.toHtml();
        }
        result.html = page;
        result.ok = true;
    } catch (const vmime::exception& e) {
        result.error = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}
