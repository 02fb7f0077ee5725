/*
 * Brings the data and settings folders up to a fresh installation. Missing folders are made first,
 * then the path file, the grid layout and the placement file, then each database file with its
 * schema. Each success adds a path to the report and each failure a message. Work goes on past
 * failures, except that a missing data folder ends the run.
 */
#include "main/frame/Provisioning.h"

#include "mailaccounts/AccountSchema.h"
#include "main/frame/DatabasePathFile.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/Placement.h"
#include "main/listwindow/GridLayout.h"
#include "main/send/HistorySchema.h"
#include "main/sms/SmsSchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QList<Provisioning::DatabaseFile> Provisioning::databaseFiles()
{
    return {
        {QString::fromLatin1(DatabasePathFile::DefaultList), &ListDatabaseSchema::create},
        {QStringLiteral("pmr_historystats.mdb"), &HistorySchema::createStats},
        {QStringLiteral("pmr_account.mdb"), &AccountSchema::create},
        {QStringLiteral("pmr_accsms.mdb"), &SmsSchema::createAccounts},
        {QStringLiteral("pmr_historysms.mdb"), &SmsSchema::createHistory},
    };
}

bool Provisioning::createDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& schema,
                                  QString* error)
{
    // One fixed connection name serves each file in turn, so it must be closed before the next
    // file is made.
    const QString connection = QStringLiteral("Provisioning");
    bool ok = true;
    try {
        QSqlDatabase db = platform::Database::open(path, connection);
        schema(db);
    } catch (const platform::DatabaseError& e) {
        ok = false;
        if (error)
            *error = e.text();
    }
    // Closed on both paths and before any removal, so the name is free for the next call.
    platform::Database::close(connection);
    if (!ok) {
        // A file without its tables would be taken for a damaged list later.
        QFile::remove(path);
        // These are SQLite's side files for the same database; they are removed with it.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    return ok;
}

Provisioning::Report Provisioning::run()
{
    Report report;
    const QString data = platform::Paths::dataFolder();
    QStringList folders{data, platform::Paths::settingsFolder()};
    for (const QString& sub : platform::Paths::standardSubfolders())
        folders << platform::Paths::dataSubfolder(sub);
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir())
            continue;
        if (QDir().mkpath(folder))
            report.created << folder;
        else
            report.errors << QStringLiteral("%1: the folder cannot be created").arg(folder);
    }
    // Without the data folder none of the files below can be made, and its mkpath failure is
    // already in errors.
    if (!QFileInfo(data).isDir())
        return report;

    QString error;
    const QString pathFile = data + QLatin1String(DatabasePathFile::FileName);
    if (!QFileInfo::exists(pathFile)) {
        if (DatabasePathFile::write(data, QString::fromLatin1(DatabasePathFile::DefaultMarker), &error))
            report.created << pathFile;
        else
            report.errors << error;
    }
    const QString gridFile = data + QLatin1String(GridLayout::FileName);
    if (!QFileInfo::exists(gridFile)) {
        if (GridLayout::defaultLayout().write(gridFile, &error))
            report.created << gridFile;
        else
            report.errors << error;
    }
    const QString placementFile = data + QLatin1String(Placement::FileName);
    if (!QFileInfo::exists(placementFile)) {
        if (Placement::designed().write(placementFile, &error))
            report.created << placementFile;
        else
            report.errors << error;
    }
    // A database file that is already present is skipped whatever it holds; only absent files get
    // their schema.
    for (const DatabaseFile& db : databaseFiles()) {
        const QString path = data + db.name;
        if (QFileInfo::exists(path))
            continue;
        if (createDatabase(path, db.createSchema, &error))
            report.created << path;
        else
            report.errors << error;
    }
    return report;
}
