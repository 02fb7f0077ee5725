#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The folders of the suite. Every folder value ends with "/".
//  - data root: the user's documents folder, or POSTMIRE_DOCUMENTS when set;
//  - data folder: "Quarvo System Data/Postmire 4/" under the data root;
//  - program folder: the folder of the running binary (read-only when installed);
//  - settings folder: ~/.config/Postmire/, or POSTMIRE_CONFIG when set; holds
//    the files the programs write beside themselves (language choice, window
//    placement, layouts, the secret key, Servers.ini).
class Paths
{
public:
    static QString dataRoot();
    static QString dataFolder();
    // "History", "Elaboration", "Template", "Memory", "SPAMASS": a named subfolder of the data folder.
    static QString dataSubfolder(const QString& name);
    // The previous version's data folder ("Quarvo System Data/Postmire/").
    static QString previousDataFolder();
    static QString programFolder();
    static QString settingsFolder();

    // Subfolders that the first start creates under the data folder.
    static QStringList standardSubfolders();
    // Creates the data folder, its standard subfolders and the settings folder.
    static bool ensureFolders(QString* error = nullptr);

    // Makes sure a folder text ends with exactly one "/".
    static QString withSlash(const QString& folder);
    // Splits a path at "\" and "/" (both separate folders in stored paths).
    static QStringList splitPath(const QString& path);
    // The last part of a path split at "\" and "/".
    static QString fileName(const QString& path);
    // A stored path (which may use "\") with "/" separators; letter case kept.
    static QString normalize(const QString& path);

    // Joins a bare file name to a folder. Refuses (nullopt) names that are
    // empty, absolute, contain a separator or a drive, or are "." / "..", so
    // the result always lies directly inside the folder.
    static std::optional<QString> joinChild(const QString& folder, const QString& name);
};

} // namespace platform
