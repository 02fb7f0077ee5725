/*
 * Lists the thumbnails of a template gallery, each with the page it opens, and fills missing or
 * empty gallery folders from the shipped copies. list keeps only the files isThumbnail accepts and
 * pairs each one with the result of pagePath. provision walks galleries() and hands each gallery
 * folder it may fill to copyTree.
 */
#include "editor/TemplateGallery.h"

#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool TemplateGallery::isThumbnail(const QString& fileName)
{
    // Only the text after the last dot is compared, upper-cased, so "a.b.Jpg" qualifies and a name
    // without a dot never does.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString ext = fileName.mid(dot + 1).toUpper();
    return ext == QLatin1String("BMP") || ext == QLatin1String("JPG") || ext == QLatin1String("GIF");
}

QString TemplateGallery::pagePath(const QString& thumbnail)
{
    // Names under 8 characters give no page. Exactly 4 characters are cut as the extension:
    // "G/Modello012.jpg" gives stem "G/Modello012" and the page "G/Modello012/012.HTML".
    if (thumbnail.size() < 8)
        return {};
    const QString stem = thumbnail.left(thumbnail.size() - 4);
    const QString folder = stem + u'/';
    const QString page = folder + stem.right(3) + QStringLiteral(".HTML");
    if (QFileInfo(page).isFile())
        return page;
    // When the exact name is absent, the folder is scanned for a case-insensitive match such as
    // "012.html"; the first match in entryList order wins.
    const QString wanted = QFileInfo(page).fileName();
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder + name;
    return {};
}

QList<TemplateGallery::Item> TemplateGallery::list(const QString& galleryFolder)
{
    QList<Item> items;
    const QDir dir(galleryFolder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!isThumbnail(name))
            continue;
        const QString thumb = dir.filePath(name);
        items.append(Item{thumb, pagePath(thumb)});
    }
    return items;
}

// Counts every file in the folder, thumbnails or not.
int TemplateGallery::fileCount(const QString& galleryFolder)
{
    return int(QDir(galleryFolder).entryList(QDir::Files).size());
}

namespace {

bool copyTree(const QString& from, const QString& to, QString* error)
{
    if (!QDir().mkpath(to)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(to));
        return false;
    }
    // Folders and files at every depth below from are visited, and each is re-rooted under to by
    // its path relative to from.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFileInfo::exists(target)) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(path, target)) {
                if (error)
                    *error = QStringLiteral("%1: the file cannot be copied").arg(QDir::toNativeSeparators(target));
                return false;
            }
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

} // namespace

QStringList TemplateGallery::provision(const QString& shippedFolder, const QString& templateFolder, QString* error)
{
    QStringList copied;
    for (const QString& gallery : galleries()) {
        const QString from = platform::Paths::withSlash(shippedFolder) + gallery;
        const QString to = platform::Paths::withSlash(templateFolder) + gallery;
        if (!QFileInfo(from).isDir())
            continue;
        // A gallery folder that already holds anything at all is left alone.
        if (QFileInfo(to).isDir() && !QDir(to).isEmpty())
            continue;
        // The first failed copy stops the loop; the galleries already copied are returned, *error
        // names the failure, and the gallery that failed is not listed.
        if (!copyTree(from, to, error))
            return copied;
        copied << gallery;
    }
    return copied;
}
