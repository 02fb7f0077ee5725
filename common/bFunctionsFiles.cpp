/*
 * File-system and address helpers: whether a path is a regular file, deleting it, its size, a
 * fresh work folder, and whether an address can be opened as a link. The work folder is a
 * timestamp-named folder inside an Elaboration folder under the data folder. Failures come back
 * through an optional error string, which is cleared on success.
 */
#include "common/bFunctions.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace bFunctions {

bool FileExist(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A folder is not a file here, so FileDelete and GetFileSize treat a folder path like a
    // missing one.
    return QFileInfo(path).isFile();
}

void FileDelete(const QString& path)
{
    if (!FileExist(path))
        return;
    // The owner-write bit is added first so that a read-only file can still be removed; the result
    // of remove is not returned.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

double GetFileSize(const QString& path)
{
    if (!FileExist(path))
        return 0;
    return static_cast<double>(QFileInfo(path).size());
}

QString GetPercorsoTemporaneo(QString* error)
{
    return GetPercorsoTemporaneo(platform::Paths::dataFolder(), error);
}

QString GetPercorsoTemporaneo(const QString& dataFolder, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return QString();
    };
    const QString base = platform::Paths::withSlash(dataFolder);
    if (!QFileInfo(base).isDir())
        return fail(QStringLiteral("%1: the data folder does not exist").arg(base));
    const QString elaboration = base + QStringLiteral("Elaboration/");
    QDir dir;
    // The second isDir check covers a folder made by another process between the first check and
    // mkdir.
    if (!QFileInfo(elaboration).isDir() && !dir.mkdir(elaboration) && !QFileInfo(elaboration).isDir())
        return fail(QStringLiteral("%1: the folder cannot be created").arg(elaboration));

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // mkdir fails when the folder exists, so two requests (also from two
    // programs) never share a folder.
    for (int n = 1; n < 10000; ++n) {
        // Names run stamp, stamp_2, stamp_3 and so on up to stamp_9999 within the same second.
        const QString name = n == 1 ? stamp : QStringLiteral("%1_%2").arg(stamp).arg(n);
        const QString folder = elaboration + name;
        if (QFileInfo::exists(folder))
            continue;
        if (dir.mkdir(folder)) {
            if (error)
                error->clear();
            return folder + u'/';
        }
        // mkdir failed, yet the folder now exists: another request took the name, so the loop
        // moves on to the next number.
        if (!QFileInfo::exists(folder))
            return fail(QStringLiteral("%1: the folder cannot be created").arg(folder));
    }
    return fail(QStringLiteral("%1: no free work folder name").arg(elaboration));
}

bool IsNavigableAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // The scheme is compared lower-cased. http and https need a host and mailto needs a path, so
    // "mailto:" alone is refused; any other scheme is false.
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return !url.host().isEmpty();
    return scheme == QStringLiteral("mailto") && !url.path().isEmpty();
}

} // namespace bFunctions
