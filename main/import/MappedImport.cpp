/*
 * Runs an import whose source columns the user links by hand to recipient columns. check()
 * validates the links and the mode. run() opens the source on a Reader thread, builds the list of
 * written columns from the links, resolves the target group and prepares a RecipientWriter. It
 * then starts the reader and writes the prepared rows that arrive in chunks through a RowPipe,
 * counting reads, failures and known addresses. MappedImportJob wraps run() with its own
 * connection, progress signals and a final checkpoint.
 */
#include "main/import/MappedImport.h"

#include "main/export/JobConnection.h"
#include "main/import/ImportTypes.h"
#include "main/import/RecipientWriter.h"
#include "main/import/RowPipe.h"
#include "main/import/ValueRules.h"
#include "platform/Database.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace MappedImport {

Refusal check(const Request& request)
{
    bool any = false;
    bool email = false;
    for (const Link& l : request.links) {
        // Links to names that are not recipient columns are ignored, here and in run().
        if (!ImportTypes::isDestinationColumn(l.field))
            continue;
        any = true;
        email = email || l.field == QLatin1String("email");
    }
    if (!any)
        return Refusal::NoLink;
    if (request.mode != ImportTypes::ModeAll && request.mode != ImportTypes::ModeOnlyNew)
        return Refusal::BadMode;
    // Only-new mode compares addresses, so it needs the e-mail column linked; this guarantees that
    // run() has a valid emailColumn in that mode.
    if (request.mode == ImportTypes::ModeOnlyNew && !email)
        return Refusal::NoEmailLink;
    return Refusal::None;
}

namespace {

// A column the import writes, with the source column that fills it.
struct Column
{
    QString name;
    int sourceColumn;
    int width;
};

// What the reading thread tells the import once the source is open.
struct Opened
{
    bool ok = false;
    QString error;
    QStringList columns;
    bool textRule = true;
};

// The reading side: opens the source on its own thread (a database
// connection stays on the thread that made it), reports that, waits for the
// columns to read, then reads and prepares rows into the pipe.
class Reader
{
public:
    // The thread is started only in the body, once every member it uses exists.
    Reader(const SourceChoice& sourceDef, int minFields) : m_sourceDef(sourceDef), m_minFields(minFields)
    {
        m_thread = std::thread([this] { work(); });
    }
    ~Reader()
    {
        // This runs whenever run() returns, early returns included, so the reading thread is
        // always joined.
        m_pipe.close();
        start({}); // releases a reader still waiting for its columns
        m_thread.join();
    }

    Opened opened()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_openedSet; });
        return m_opened;
    }
    // The columns to read; an empty list ends the reader.
    void start(const QList<Column>& columns)
    {
        std::lock_guard lock(m_mutex);
        // A second call does nothing, so the destructor's empty list never replaces columns that
        // were already given.
        if (m_started)
            return;
        m_columns = columns;
        m_started = true;
        m_cv.notify_all();
    }
    RowPipe& pipe() { return m_pipe; }

private:
    void work()
    {
        std::unique_ptr<RowSource> source = m_sourceDef.create();
        Opened o;
        // A null source from create() counts as a failed open.
        o.ok = source && source->open(&o.error);
        if (o.ok) {
            o.columns = source->columns();
            o.textRule = source->textRule();
        } else if (o.error.isEmpty()) {
            o.error = QStringLiteral("The source cannot be opened.");
        }
        QList<Column> columns;
        {
            std::unique_lock lock(m_mutex);
            m_opened = o;
            m_openedSet = true;
            m_cv.notify_all();
            // The thread publishes the open result, then waits here until run() calls start() or
            // the Reader is destroyed.
            m_cv.wait(lock, [this] { return m_started; });
            columns = m_columns;
        }
        // Nothing is read when the open failed or the column list is empty.
        if (!o.ok || columns.isEmpty())
            return;
        const bool textRule = o.textRule;
        QStringList row;
        RowChunk chunk;
        chunk.items.reserve(RowPipe::ChunkRows);
        for (;;) {
            const RowSource::Next n = source->next(&row);
            if (n == RowSource::Next::End || n == RowSource::Next::Error) {
                chunk.last = true;
                if (n == RowSource::Next::Error)
                    chunk.error =
                        source->error().isEmpty() ? QStringLiteral("The source cannot be read.") : source->error();
            } else if (!(textRule && n == RowSource::Next::Row && row.isEmpty())) { // an empty line is no row
                RowChunk::Item item;
                item.number = source->rowNumber();
                if (n == RowSource::Next::BadRow) {
                    item.kind = RowChunk::Item::Kind::Unreadable;
                } else if (row.size() < m_minFields) {
                    item.kind = RowChunk::Item::Kind::TooShort;
                } else {
                    item.values.reserve(columns.size());
                    for (const Column& c : columns)
                        item.values.append(ValueRules::prepare(row.value(c.sourceColumn), c.name, c.width, textRule));
                }
                chunk.items.push_back(std::move(item));
            }
            // A chunk goes out at ChunkRows items or at the end, carrying the source's progress
            // numbers at that moment.
            if (chunk.last || chunk.items.size() >= RowPipe::ChunkRows) {
                chunk.done = source->progressDone();
                chunk.total = source->progressTotal();
                const bool last = chunk.last;
                // A refused push or the last chunk ends the thread.
                if (!m_pipe.push(std::move(chunk)) || last)
                    return;
                chunk = RowChunk();
                chunk.items.reserve(RowPipe::ChunkRows);
            }
        }
    }

    SourceChoice m_sourceDef;
    int m_minFields;
    RowPipe m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_openedSet = false;
    Opened m_opened;
    bool m_started = false;
    QList<Column> m_columns;
    std::thread m_thread;
};

} // namespace

ImportResult run(const QSqlDatabase& db, const Request& request, const std::atomic_bool& stop, const Progress& progress)
{
    ImportResult result;
    auto fail = [&result](const QString& error) {
        result.status = ImportResult::Status::Failed;
        result.error = error;
        return result;
    };
    if (check(request) != Refusal::None)
        return fail(QStringLiteral("No source field is linked to a recipient field."));

    // The source first: one that cannot be opened leaves no group behind.
    // Rows are read and prepared on a thread of their own while this one
    // writes.
    const bool textSource = request.source.kind == SourceChoice::Kind::Text;
    // The Reader is built before the group is resolved, so a source that fails to open or lacks a
    // linked column leaves no new group.
    Reader reader(request.source, textSource ? request.sourceFieldCount : 0);
    const Opened opened = reader.opened();
    if (!opened.ok)
        return fail(opened.error);

    // Each written column once, with the source column that fills it.
    QList<Column> columns;
    int emailColumn = -1;
    for (const Link& l : request.links) {
        if (!ImportTypes::isDestinationColumn(l.field))
            continue;
        bool taken = false;
        for (const Column& c : columns)
            taken = taken || c.name == l.field;
        // When two links name the same recipient column, the first link fills it.
        if (taken)
            continue;
        int index = l.position;
        // A source without the text rule finds the linked column by its name in the opened source;
        // a text source uses the linked position as it stands.
        if (!opened.textRule) {
            index = int(opened.columns.indexOf(l.sourceName));
            if (index < 0)
                return fail(QStringLiteral("The source has no column \"%1\" any more.").arg(l.sourceName));
        }
        if (l.field == QLatin1String("email"))
            emailColumn = int(columns.size());
        columns.append({l.field, index, ImportTypes::columnWidth(l.field)});
    }
    QStringList names;
    for (const Column& c : columns)
        names << c.name;

    QString error;
    const qint64 group = request.target.resolve(db, &error);
    if (group < 0)
        return fail(error);
    result.groupId = group;
    result.groupCreated = request.target.newGroup;

    RecipientWriter writer(db, names);
    if (!writer.prepare(&error))
        return fail(error);
    // Reading starts only once the group and the writer are ready.
    reader.start(columns);

    const bool onlyNew = request.mode == ImportTypes::ModeOnlyNew;
    if (progress)
        progress(0, 0);
    bool more = true;
    while (more && !result.stopped()) {
        const RowChunk chunk = reader.pipe().pop();
        for (const RowChunk::Item& item : chunk.items) {
            // Stop is checked for each row. The rest of the chunk is dropped uncounted, the loop
            // ends, and the rows written so far are still committed below.
            if (stop.load(std::memory_order_relaxed)) {
                result.status = ImportResult::Status::Stopped;
                break;
            }
            // Unreadable and too-short rows count both as read and as failed.
            ++result.read;
            if (item.kind != RowChunk::Item::Kind::Row) {
                result.addFailed(item.number);
                continue;
            }
            if (onlyNew) {
                QString lookupError;
                const bool present = writer.exists(item.values.at(emailColumn), &lookupError);
                if (!lookupError.isEmpty()) {
                    // The rows written so far are committed before the import fails; the commit's
                    // own error is not reported.
                    writer.commit(&error);
                    result.inserted = writer.committed();
                    return fail(lookupError);
                }
                if (present) {
                    ++result.existing;
                    continue;
                }
            }
            switch (writer.insert(group, item.values, &error)) {
            case RecipientWriter::Write::Ok:
                break;
            case RecipientWriter::Write::RowFailed:
                result.addFailed(item.number);
                break;
            case RecipientWriter::Write::Fatal:
                // A fatal write fails without a commit; inserted reports what the writer had
                // already committed.
                result.inserted = writer.committed();
                return fail(error);
            }
        }
        if (result.stopped())
            break;
        // A read error takes effect only after the chunk's rows have been written, and the rows
        // written so far are committed.
        if (!chunk.error.isEmpty()) {
            writer.commit(&error);
            result.inserted = writer.committed();
            return fail(chunk.error);
        }
        // The last chunk ends the loop after its progress is reported.
        more = !chunk.last;
        if (progress)
            progress(chunk.done, chunk.total);
    }
    if (!writer.commit(&error)) {
        result.inserted = writer.committed();
        return fail(error);
    }
    result.inserted = writer.committed();
    return result;
}

void checkpoint(const QSqlDatabase& db)
{
    // A PASSIVE checkpoint copies what it can from the write-ahead log without waiting for other
    // connections. Its result is ignored, and nothing runs without an SQLite handle.
    if (sqlite3* h = platform::Database::handle(db))
        sqlite3_exec(h, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

} // namespace MappedImport

MappedImportJob::MappedImportJob(const QString& listFile, const MappedImport::Request& request, QObject* parent)
    : QObject(parent), m_listFile(listFile), m_request(request)
{
}

void MappedImportJob::run()
{
    ImportResult result;
    try {
        // The connection is made inside run(), on the thread running the job, and lives only for
        // it.
        JobConnection connection(m_listFile);
        result = MappedImport::run(connection.db(), m_request, m_stop,
                                   [this](qint64 done, qint64 total) { emit progress(done, total); });
        // The rows are safe in the write-ahead log; copying them into the
        // file here keeps that work off the window's connection.
        MappedImport::checkpoint(connection.db());
    } catch (const platform::DatabaseError& e) {
        // A database error that escapes the connection, the import or the checkpoint becomes a
        // Failed result, and finished() is still emitted.
        result.status = ImportResult::Status::Failed;
        result.error = e.text();
    }
    emit finished(result);
}
