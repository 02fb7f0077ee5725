#pragma once

#include "main/import/ImportResult.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>

// Brings the previous version's list into the open list: its groups replace
// the list's groups and the recipients filed in them, and its block list is
// added to the block list (only addresses not blocked yet). The previous
// database is an Access file, read with mdbtools into a staging SQLite file;
// the statements then run on the list in one transaction, so a failure or a
// stop leaves the list as it was, and a second run gives the same list.
namespace Migration {

enum class Located { Ok, NoPointerFile, NoDatabase, BadPointerFile };
// The previous list database named by "pathDBase.imp" of the previous data
// folder: line 2 is its path, or "XXX" (any case, blanks around) for
// "data.mdb" in that folder.
Located locate(const QString& oldDataFolder, QString* databasePath, QString* error);

// Whether the Access file holds the previous list's tables and columns
// (read without copying anything).
bool check(const QString& accessFile, QString* error);

// Copies the previous database's tb_gruppi, tb_destinatari and tb_blocklist
// into a new SQLite file (tables old_gruppi, old_destinatari,
// old_blocklist). A missing table or column is an error.
// A stop ends the copy (false, *error empty).
bool stage(const QString& accessFile, const QString& stagingFile, QString* error,
           const std::atomic_bool* stop = nullptr);

// The statements that make the staging tables, for fixtures.
QStringList stagingSchema();

struct Outcome
{
    ImportResult::Status status = ImportResult::Status::Completed;
    qint64 groups = 0;
    qint64 recipients = 0;
    qint64 blocked = 0; // block-list addresses added
    QString error;
};

using Progress = std::function<void(int percent)>;
// Runs the statements on the list from a staging file.
Outcome apply(const QSqlDatabase& list, const QString& stagingFile, const std::atomic_bool& stop,
              const Progress& progress = {});

} // namespace Migration

// The migration on a worker thread: staging, then the statements.
class MigrationJob : public QObject
{
    Q_OBJECT
public:
    MigrationJob(const QString& listFile, const QString& accessFile, const QString& workFolder,
                 QObject* parent = nullptr);
    void run();
    void stop() { m_stop = true; }

signals:
    void progress(int percent);
    void finished(const Migration::Outcome& outcome);

private:
    QString m_listFile;
    QString m_accessFile;
    QString m_workFolder;
    std::atomic_bool m_stop{false};
};

Q_DECLARE_METATYPE(Migration::Outcome)
