/*
 * Opens, copies and compacts list database files, and writes the file that records the list's
 * path. openList checks the tables and tries the file on a separate trial connection with the
 * caller's upgrader. Only after that does it switch the named connection, falling back to the
 * previous file when the switch fails. saveCompactedCopy and compact vacuum into a temporary file
 * and rename it over the target.
 */
#include "main/listwindow/ListFileCommands.h"

#include "main/listwindow/SqlRoutines.h"
#include "platform/Database.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ListFileCommands {

namespace {

bool atomicReplace(const QString& from, const QString& to, QString* error)
{
    // On failure, errno's text is reported along with the target path.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // Equal absolute paths match even for files not yet created; canonical paths, which resolve
    // links, are compared only when both files exist.
    return fa.absoluteFilePath() == fb.absoluteFilePath() ||
           (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath());
}

} // namespace

Format checkFormat(const QString& path, QString* error)
{
    QString e;
    for (const char* t : {"tb_destinatari", "tb_gruppi", "tb_subscribe"}) {
        // All three tables must exist; an empty error from TableExists is replaced by a message
        // naming the missing table.
        if (!SqlRoutines::TableExists(path, QString::fromLatin1(t), &e)) {
            if (error)
                *error = e.isEmpty() ? QStringLiteral("%1: table %2 is missing").arg(path, QString::fromLatin1(t)) : e;
            return Format::NotAList;
        }
    }
    // A tb_blocklist table marks a list of the previous version, which openList refuses.
    if (SqlRoutines::TableExists(path, QStringLiteral("tb_blocklist"), &e)) {
        if (error)
            *error = QStringLiteral("%1: a list of the previous version").arg(path);
        return Format::OldVersion;
    }
    return Format::Ok;
}

bool openList(const QString& path, const QString& connectionName, const Upgrader& upgrade, QString* error,
              Format* format)
{
    const Format f = checkFormat(path, error);
    if (format)
        *format = f;
    if (f != Format::Ok)
        return false;
    // The trial gets its own connection name, so the open list stays untouched while the file is
    // checked and upgraded.
    const QString trial = connectionName + QStringLiteral("_opening");
    try {
        QSqlDatabase db = platform::Database::openExisting(path, trial);
        if (upgrade)
            upgrade(db);
    } catch (const platform::DatabaseError& e) {
        platform::Database::close(trial);
        if (error)
            *error = e.text();
        return false;
    }
    platform::Database::close(trial);
    const QSqlDatabase current = QSqlDatabase::database(connectionName, false);
    // The current file is remembered so a failed switch can reopen it; errors of that reopen are
    // dropped, and the first error is kept.
    const QString previous = current.isValid() ? current.databaseName() : QString();
    try {
        platform::Database::openExisting(path, connectionName);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        if (!previous.isEmpty()) {
            try {
                platform::Database::openExisting(previous, connectionName);
            } catch (const platform::DatabaseError&) {
            }
        }
        return false;
    }
    return true;
}

bool writePathFile(const QString& pathFile, const QString& listPath, QString* error)
{
    QSaveFile f(pathFile);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(pathFile, f.errorString());
        return false;
    }
    f.write(platform::TextFile::encodeUtf16(
        QStringLiteral("[Path database Postmire]\r\n") + listPath + QStringLiteral("\r\n"), true));
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(pathFile, f.errorString());
        return false;
    }
    return true;
}

bool saveCompactedCopy(const QSqlDatabase& db, const QString& listPath, const QString& target, QString* error)
{
    // Copying the open list onto itself is refused before any file is touched.
    if (sameFile(listPath, target)) {
        if (error)
            *error = QStringLiteral("%1: the open list cannot be its own copy").arg(target);
        return false;
    }
    // The copy is built in "<target>.tmp" and removed on any failure, so the target is either
    // replaced whole or left as it was.
    const QString tmp = target + QStringLiteral(".tmp");
    try {
        platform::Database::vacuumInto(db, tmp);
    } catch (const platform::DatabaseError& e) {
        QFile::remove(tmp);
        if (error)
            *error = e.text();
        return false;
    }
    if (!atomicReplace(tmp, target, error)) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

QString compactWorkPath(const QString& listPath)
{
    const QFileInfo fi(listPath);
    QString name = fi.fileName();
    // "list.mdb" gives "list_new.mdb"; a name without ".mdb" gets it appended, so "list.db" gives
    // "list.db_new.mdb".
    name.replace(QStringLiteral(".mdb"), QStringLiteral("_new.mdb"));
    if (name == fi.fileName())
        name += QStringLiteral("_new.mdb");
    return fi.dir().filePath(name);
}

bool compact(const QString& connectionName, const QString& listPath, QString* error)
{
    const QString tmp = compactWorkPath(listPath);
    {
        // This scope ends the db handle before close() runs on the connection.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        try {
            platform::Database::vacuumInto(db, tmp);
        } catch (const platform::DatabaseError& e) {
            QFile::remove(tmp);
            if (error)
                *error = e.text();
            return false;
        }
    }
    platform::Database::close(connectionName);
    // A write-ahead log left by another connection belongs to the old file:
    // the copy must not be put under it.
    const QFileInfo wal(listPath + QStringLiteral("-wal"));
    bool replaced = false;
    // A non-empty "-wal" file after closing marks another connection's unwritten changes; the list
    // is then kept and the copy discarded.
    if (wal.exists() && wal.size() > 0) {
        if (error)
            *error = QStringLiteral("%1: the list is in use by another connection").arg(listPath);
    } else {
        replaced = atomicReplace(tmp, listPath, error);
    }
    QFile::remove(tmp);
    try {
        // The list is reopened whether or not it was replaced, and the result still tells which
        // happened.
        platform::Database::openExisting(listPath, connectionName);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    return replaced;
}

double sizeMb(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return -1;
    return static_cast<double>(fi.size()) / 1024.0 / 1024.0;
}

QString statusText(const QString& path, double mb, const QLocale& locale)
{
    // Prints three decimals in the locale's number form; a negative size, such as sizeMb's -1 for
    // a missing file, shows as 0.
    return QStringLiteral("DB: (") + locale.toString(qMax(0.0, mb), 'f', 3) + QStringLiteral(" Mb) ") + path;
}

} // namespace ListFileCommands
