/*
 * Converts a raw mail message into one HTML page. The platform MIME module splits the message into
 * EmlParts, and a message without HTML becomes an escaped plain-text page. Otherwise each embedded
 * object with an id is written into the folder. The page's image references to those ids are then
 * rewritten to the written file names through HtmlDocument.
 */
#include "editor/EmlToHtml.h"

#include "editor/ImageAdoption.h"
#include "messagefile/HtmlDocument.h"
#include "mime/EmlParts.h"
#include "platform/MimeModule.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>

namespace {

// Escapes the text, turns CR LF into LF and then each LF into a break followed by CR LF: "a\r\nb"
// becomes "a<br>\r\nb" inside a fixed page.
QString plainToHtml(const QString& text)
{
    QString body = HtmlDocument::escape(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\n', QStringLiteral("<br>\r\n"));
    return QStringLiteral("<!doctype html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n"
                          "<body style=\"font-family: Verdana, Geneva, sans-serif; font-size: 12px;\">\r\n") +
           body + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

// Reduces a content id or a reference to its bare form: " cid:<x@y> " gives "x@y"; the angle
// brackets are dropped only when both are present.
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
    const platform::MimeModuleApi* mime = platform::mimeModule(&result.error);
    if (!mime)
        return result;
    EmlParts parts;
    mime->readEml(raw, parts);
    if (!parts.ok) {
        result.error = parts.error;
        return result;
    }
    result.subject = parts.subject;
    if (!parts.hasHtml) {
        // A message with attachments but no text still converts, as a page with an empty body.
        if (!parts.hasPlain && parts.attachments == 0) {
            result.error = QStringLiteral("the message has no text");
            return result;
        }
        result.html = plainToHtml(parts.plain);
        result.ok = true;
        return result;
    }

    const QString work = platform::Paths::withSlash(folder);
    QString page = parts.html;
    // Embedded pictures become files beside the page.
    QHash<QString, QString> byId; // content id or location -> file name
    QSet<QString> used;
    static const QMimeDatabase mimes;
    for (qsizetype i = 0; i < parts.objects.size(); ++i) {
        const EmlParts::Object& object = parts.objects.at(i);
        const QString id = cleanId(object.id);
        if (id.isEmpty())
            continue;
        QString suffix = mimes.mimeTypeForName(object.type).preferredSuffix();
        // The file name comes from the id's base name cut to 40 characters; an id that leaves
        // nothing, or still holds "@", falls back to "image<n>", with n counting every object from
        // 1.
        QString base = ImageAdoption::safeName(QFileInfo(id).completeBaseName().left(40));
        if (base.isEmpty() || base.contains(u'@'))
            base = QStringLiteral("image%1").arg(i + 1);
        if (suffix.isEmpty())
            suffix = QStringLiteral("bin");
        QString name = base + u'.' + suffix;
        // Names clash only with files written in this call: when "image1.png" is taken, the next
        // is "image1 (2).png".
        for (int n = 2; used.contains(name); ++n)
            name = QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
        QFile out(work + name);
        // An object that cannot be written is skipped, so its references keep their original value
        // and it is not counted in pictures.
        if (!out.open(QIODevice::WriteOnly) || out.write(object.bytes) != object.bytes.size())
            continue;
        used.insert(name);
        byId.insert(id, name);
        ++result.pictures;
    }
    if (!byId.isEmpty()) {
        HtmlDocument doc(page);
        for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
            // A cid: reference is reduced the same way as the ids; any other value, such as a
            // location, is matched as written after trimming.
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
    return result;
}
