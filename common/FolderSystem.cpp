/*
 * Maps the classic special-folder numbers onto Qt's standard locations and returns cleaned paths
 * without a trailing separator.
 */
#include "common/FolderSystem.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString standard(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    // An empty location stays empty rather than going through cleanPath; other paths lose trailing
    // and doubled separators.
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace

QString FolderSystem::folderPath(int specialFolder)
{
    switch (specialFolder) {
    case Desktop:
        return standard(QStandardPaths::DesktopLocation);
    case Personal:
    case CommonDocuments:
        // One user, one documents folder: the shared one is the user's own.
        return standard(QStandardPaths::DocumentsLocation);
    case AppData:
        return standard(QStandardPaths::GenericConfigLocation);
    case LocalAppData:
        return standard(QStandardPaths::GenericDataLocation);
    case MyPictures:
        return standard(QStandardPaths::PicturesLocation);
    case Profile:
        // The profile is taken from the home directory rather than from a standard location.
        return QDir::cleanPath(QDir::homePath());
    default:
        // Any number without a case here gives an empty path.
        return {};
    }
}
