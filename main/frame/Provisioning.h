#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// What a fresh installation holds: the data folder with its subfolders, the
// settings folder, "pathDBase.dll" naming the default list, the grid layout,
// the window placement and every database file with its tables. Run at every
// start: only what is missing is made, nothing present is touched.
class Provisioning
{
public:
    struct Report
    {
        QStringList created; // file and folder paths made by this run
        QStringList errors;  // what could not be made, with the reason
        bool ok() const { return errors.isEmpty(); }
    };

    // The database files of the data folder and the schema each gets.
    struct DatabaseFile
    {
        QString name; // "pmr_data.mdb", ...
        std::function<void(const QSqlDatabase&)> createSchema;
    };
    static QList<DatabaseFile> databaseFiles();

    // Works in platform::Paths' data and settings folders.
    static Report run();

    // Creates a database file with its schema; a file left half made is
    // removed again. False with the reason on failure.
    static bool createDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& schema,
                               QString* error);
};
