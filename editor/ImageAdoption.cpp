/*
 * Copies the local pictures a page shows into a work folder and rewrites their references. Each
 * shown reference is resolved through the caller's lookup or as a path. The nameFor helper then
 * gives every distinct source file one name in the folder. A source met again reuses its first
 * name, so it is copied only once.
 */
#include "editor/ImageAdoption.h"

#include "messagefile/BodyImages.h"
#include "messagefile/HtmlDocument.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Sources are keyed by canonical path so two spellings of one file share a copy; a path that does
// not exist falls back to its cleaned form.
QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

} // namespace

QString ImageAdoption::safeName(const QString& name)
{
    QString n = name;
    for (QChar& c : n)
        if (c == u'#' || c == u'?' || c == u'%' || c == u'\\' || c == u'/')
            c = u'_';
    return n;
}

ImageAdoption::Result ImageAdoption::adopt(const QString& html, const QString& baseFolder, const QString& workFolder,
                                           const Lookup& lookup)
{
    Result result;
    HtmlDocument doc(html);
    const QString work = platform::Paths::withSlash(workFolder);
    const QString workCanonical = canonical(work);
    // Source file -> name in the work folder; names already used.
    QHash<QString, QString> placed;
    QSet<QString> used;
    const QDir workDir(work);
    // Files already in the work folder count as taken, so a copy is never given one of their
    // names.
    for (const QString& existing : workDir.entryList(QDir::Files))
        used.insert(existing);

    auto nameFor = [&](const QString& source) -> QString {
        const QString key = canonical(source);
        if (const auto it = placed.constFind(key); it != placed.constEnd())
            return *it;
        // Already inside the work folder: it stays where it is.
        if (QFileInfo(key).absolutePath() == workCanonical) {
            const QString name = QFileInfo(key).fileName();
            if (safeName(name) == name) {
                placed.insert(key, name);
                return name;
            }
        }
        const QFileInfo info(source);
        const QString base = safeName(info.completeBaseName());
        const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + safeName(info.suffix());
        QString name = base + suffix;
        // Clash example: with "logo.png" taken the copy becomes "logo (2).png", then "logo
        // (3).png".
        for (int n = 2; used.contains(name); ++n)
            name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        QFile::remove(work + name);
        if (!QFile::copy(source, work + name))
            return {};
        // Adds the owner's write permission to the copy, whatever the permissions of the source
        // were.
        QFile::setPermissions(work + name, QFile::permissions(work + name) | QFileDevice::WriteOwner);
        used.insert(name);
        placed.insert(key, name);
        result.copied << work + name;
        return name;
    };

    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (!BodyImages::showsImage(doc, r))
            continue;
        QString source;
        // The lookup comes first; an empty answer falls back to resolving the reference against
        // baseFolder.
        if (lookup)
            source = lookup(r.value);
        if (source.isEmpty())
            source = BodyImages::localPath(r.value, baseFolder);
        if (source.isEmpty())
            continue; // empty or remote
        if (!BodyImages::isImageFile(source)) {
            result.missing << r.value;
            continue;
        }
        const QString name = nameFor(source);
        if (name.isEmpty()) {
            result.missing << r.value;
            continue;
        }
        // The attribute is rewritten only when it differs from the name, so a reference already
        // pointing at its copy stays untouched but is still counted as adopted.
        if (r.value != name)
            doc.setAttribute(r.element, r.attribute, name);
        ++result.adopted;
    }
    result.html = doc.toHtml();
    return result;
}
