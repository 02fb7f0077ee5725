/*
 * Derives the suite's folders from environment variables with platform fallbacks, creates them on
 * demand, and offers helpers for stored paths that may mix "\" and "/". Every folder returned
 * passes through withSlash(), so callers append names directly.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

QString fromEnv(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

QString Paths::withSlash(const QString& folder)
{
    // Trailing separators of either kind are dropped while more than one character remains, then
    // one "/" is added: "/data//" and "/data\" both give "/data/", and "/" stays "/".
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    if (f == QStringLiteral("/"))
        return f;
    return f + u'/';
}

QString Paths::dataRoot()
{
    // Tried in order: the environment variable, the platform's documents location, then the home
    // folder.
    QString root = fromEnv("POSTMIRE_DOCUMENTS");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (root.isEmpty())
        root = QDir::homePath();
    return withSlash(root);
}

QString Paths::dataFolder()
{
    return dataRoot() + QStringLiteral("Quarvo System Data/Postmire 4/");
}

QString Paths::previousDataFolder()
{
    return dataRoot() + QStringLiteral("Quarvo System Data/Postmire/");
}

QString Paths::dataSubfolder(const QString& name)
{
    // The name is appended as given, without the checks of joinChild().
    return dataFolder() + name + u'/';
}

QString Paths::programFolder()
{
    QString dir = fromEnv("POSTMIRE_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return withSlash(dir);
}

QString Paths::settingsFolder()
{
    QString dir = fromEnv("POSTMIRE_CONFIG");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/Postmire");
    return withSlash(dir);
}

QStringList Paths::standardSubfolders()
{
    return {QStringLiteral("History"), QStringLiteral("Elaboration"), QStringLiteral("Template"),
            QStringLiteral("Memory")};
}

bool Paths::ensureFolders(QString* error)
{
    QStringList folders{dataFolder(), settingsFolder()};
    for (const QString& sub : standardSubfolders())
        folders << dataSubfolder(sub);
    // Stops at the first folder that cannot be made; mkpath creates missing parents and also
    // succeeds for a folder that already exists.
    for (const QString& f : folders) {
        if (!QDir().mkpath(f)) {
            if (error)
                *error = QStringLiteral("%1: the folder cannot be created").arg(f);
            return false;
        }
    }
    return true;
}

QStringList Paths::splitPath(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    // A leading separator yields an empty first element: "\a/b" splits into "", "a" and "b".
    return path.split(separators);
}

// With no separator both searches give -1, so the whole text comes back; a trailing separator
// yields an empty name.
QString Paths::fileName(const QString& path)
{
    // What follows the last separator, without splitting the whole path.
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

QString Paths::normalize(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

std::optional<QString> Paths::joinChild(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return std::nullopt;
    // A ":" could name a drive and a NUL would cut the path short, so both are refused like
    // separators.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.contains(QChar(0)))
        return std::nullopt;
    if (name.trimmed().isEmpty())
        return std::nullopt;
    // Example: folder "/x" with name "a.txt" gives "/x/a.txt".
    return withSlash(folder) + name;
}

} // namespace platform
