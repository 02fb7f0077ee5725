#include "messagefile/BodyImages.h"

#include "messagefile/UnpackedMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace BodyImages {

bool showsImage(const HtmlDocument& document, const HtmlDocument::ImageRef& reference)
{
    if (reference.attribute == QLatin1String("background"))
        return true;
    if (reference.attribute != QLatin1String("src"))
        return false;
    const QString tag = document.tagName(reference.element);
    if (tag == QLatin1String("img"))
        return true;
    return tag == QLatin1String("input") && document.attributeValue(reference.element, QStringLiteral("type"))
                                                    .trimmed()
                                                    .compare(QStringLiteral("image"), Qt::CaseInsensitive) == 0;
}

QString localPath(const QString& reference, const QString& baseFolder)
{
    QString v = reference;
    v.remove(u'\r');
    v.remove(u'\n');
    v = v.trimmed();
    if (v.isEmpty() || UnpackedMessage::isRemote(v))
        return {};
    if (v.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        // "file:///home/x/a%20b.png"; a Windows form "file://C:/x" keeps its drive.
        const QUrl url(QStringLiteral("file:") + v.mid(5));
        const QString local = url.toLocalFile();
        v = local.isEmpty() ? v.mid(5) : local;
        while (v.startsWith(QStringLiteral("//")))
            v.remove(0, 1);
    }
    v.replace(u'\\', u'/');
    if (v.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(v))
        v = QDir(baseFolder).filePath(v);
    return QDir::cleanPath(v);
}

bool isImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    static const QMimeDatabase db;
    return db.mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(QStringLiteral("image/"));
}

} // namespace BodyImages
