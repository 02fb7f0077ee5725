#pragma once

#include "main/import/ImportResult.h"
#include "main/import/ImportTarget.h"
#include "main/import/RowSource.h"

#include <QObject>
#include <QSqlDatabase>

#include <atomic>
#include <functional>

// The import of a tabular source under the user's links: one recipient row
// for every source row accepted, into one target group.
namespace MappedImport {

struct Link
{
    QString sourceName; // a table's column name; a text file's column position
    int position = 0;   // 0-based place of the source field in the list
    QString field;      // the recipient column
};

struct Request
{
    SourceChoice source;
    int sourceFieldCount = 0; // source fields listed (a shorter text line is refused)
    QList<Link> links;        // taken once, when the import starts
    int mode = 0;             // ImportTypes::ModeAll / ModeOnlyNew
    ImportTarget target;
};

enum class Refusal { None, NoLink, NoEmailLink, BadMode };
// What keeps a request from starting, before anything changes.
Refusal check(const Request& request);

using Progress = std::function<void(qint64 done, qint64 total)>;
// Runs the import on db (on the calling thread). Rows written before a stop
// or a failure stay.
ImportResult run(const QSqlDatabase& db, const Request& request, const std::atomic_bool& stop,
                 const Progress& progress = {});
// Copies the pages an import left in the write-ahead log into the list file.
void checkpoint(const QSqlDatabase& db);

} // namespace MappedImport

// The same on a worker thread with a connection of its own on the list file.
class MappedImportJob : public QObject
{
    Q_OBJECT
public:
    MappedImportJob(const QString& listFile, const MappedImport::Request& request, QObject* parent = nullptr);
    void run();
    void stop() { m_stop = true; }

signals:
    void progress(qint64 done, qint64 total);
    void finished(const ImportResult& result);

private:
    QString m_listFile;
    MappedImport::Request m_request;
    std::atomic_bool m_stop{false};
};
