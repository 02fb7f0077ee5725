/*
 * Creates and deletes scratch folders under the data folder's "Elaboration" subfolder: create()
 * names each new folder from the local time, and remove() acts only on paths that resolve inside
 * that root.
 */
#include "messagefile/WorkFolder.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString WorkFolder::create(QString* error)
{
    const QString root = platform::Paths::dataSubfolder(QStringLiteral("Elaboration"));
    if (!QDir().mkpath(root)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(root));
        return {};
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QDir dir(root);
    // The bare stamp is tried first, then "<stamp>_2" up to "<stamp>_999"; if mkdir fails, the
    // loop also moves on to the next name.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stamp : QStringLiteral("%1_%2").arg(stamp).arg(n);
        if (dir.exists(name))
            continue;
        if (dir.mkdir(name))
            return platform::Paths::withSlash(dir.filePath(name));
    }
    if (error)
        *error = QStringLiteral("%1: no work folder can be created").arg(QDir::toNativeSeparators(root));
    return {};
}

void WorkFolder::remove(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString root = QFileInfo(platform::Paths::dataSubfolder(QStringLiteral("Elaboration"))).canonicalFilePath();
    const QString target = QFileInfo(folder).canonicalFilePath();
    // Canonical paths resolve links and "..". A missing path, the root itself, or a sibling such
    // as "Elaboration2" fails this test and is left alone.
    if (root.isEmpty() || target.isEmpty() || !target.startsWith(root + u'/'))
        return;
    QDir(target).removeRecursively();
}
