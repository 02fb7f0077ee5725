/*
 * Applies each address found in a text file to the list database: Delete mode deletes its rows
 * with a case-folded email match, and Block mode inserts a block-list row. run() wraps runImpl,
 * turns database and standard exceptions into a Failed result, and emits finished. runImpl feeds
 * the lines from AddressFileReader through one prepared statement, inside a transaction that is
 * committed and reopened for each batch.
 */
#include "main/export/AddressFileJob.h"

#include "main/export/AddressExtractor.h"
#include "main/export/AddressFileReader.h"
#include "main/export/ExportSql.h"
#include "main/export/JobConnection.h"
#include "platform/CaseFold.h"
#include "platform/Database.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace {
// Ends a batch after this many milliseconds, even when fewer than m_batchSize lines were applied.
constexpr qint64 kMaxBatchMs = 1000;
}

AddressFileJob::AddressFileJob(Mode mode, QString listDatabase, QString addressFile, QObject* parent)
    : QObject(parent), m_mode(mode), m_listDatabase(std::move(listDatabase)), m_addressFile(std::move(addressFile))
{
}

RunResult AddressFileJob::run()
{
    RunResult result;
    try {
        runImpl(result);
    } catch (const platform::DatabaseError& e) {
        result.status = RunResult::Status::Failed;
        result.error = e.text();
    } catch (const std::exception& e) {
        result.status = RunResult::Status::Failed;
        result.error = QString::fromStdString(e.what());
    }
    emit finished(result);
    return result;
}

void AddressFileJob::runImpl(RunResult& result)
{
    // No file: nothing to read and nothing changed, as with an empty file.
    if (m_addressFile.isEmpty() || !QFileInfo(m_addressFile).isFile())
        return;

    AddressFileReader reader;
    // An unreadable file gives a Failed result rather than an exception, so run() still emits
    // finished with the reader's message.
    if (!reader.open(m_addressFile)) {
        result.status = RunResult::Status::Failed;
        result.error = reader.error();
        return;
    }
    JobConnection conn(m_listDatabase);
    const QSqlDatabase& db = conn.db();
    emit progress(0, reader.size());

    auto tx = std::make_unique<platform::Transaction>(db);
    platform::CaseFoldQuery deletion(db, ExportSql::DeleteAddress, QStringLiteral("email"));
    std::optional<QSqlQuery> insertion;
    if (m_mode == Mode::Block)
        insertion = platform::Database::prepare(db, ExportSql::InsertBlocked);
    int inBatch = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // Finishes both statements so none is active over the commit, then resets the batch counters.
    // It leaves tx committed, so the caller must open a new one when more lines follow.
    auto commitBatch = [&] {
        deletion.finish();
        if (insertion)
            insertion->finish();
        tx->commit();
        inBatch = 0;
        sinceCommit.restart();
    };

    QString line;
    try {
        while (reader.readLine(&line)) {
            // Checked after a line is read, so that line is never applied; the final commitBatch
            // still keeps the lines applied before it.
            if (m_stop.load(std::memory_order_relaxed)) {
                result.status = RunResult::Status::Stopped;
                break;
            }
            if (sinceProgress.elapsed() >= 50) {
                emit progress(reader.bytesRead(), reader.size());
                sinceProgress.restart();
            }
            const std::optional<QString> address = AddressExtractor::extract(line);
            if (!address)
                continue;
            // Block mode binds the address to the insert's only placeholder, and Delete mode gets
            // the delete with the address already bound. changed counts affected rows, so one
            // deleted address can add several.
            QSqlQuery& statement = insertion ? *insertion : deletion.bind({}, *address);
            if (insertion)
                statement.bindValue(0, *address);
            platform::Database::execPrepared(db, statement);
            result.changed += statement.numRowsAffected();
            ++result.processed;
            // Large batches: every commit rewrites the index pages the batch touched.
            if (++inBatch >= m_batchSize || sinceCommit.elapsed() >= kMaxBatchMs) {
                commitBatch();
                tx = std::make_unique<platform::Transaction>(db);
                emit progress(reader.bytesRead(), reader.size());
                sinceProgress.restart();
            }
        }
        if (!reader.error().isEmpty() && result.status != RunResult::Status::Stopped) {
            result.status = RunResult::Status::Failed;
            result.error = reader.error();
        }
        commitBatch();
    } catch (...) {
        // The lines applied before the failure stay applied.
        try {
            commitBatch();
        } catch (...) {
        }
        throw;
    }
    emit progress(reader.bytesRead(), reader.size());
}
