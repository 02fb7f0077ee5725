/*
 * Exports the recipients read from a list database to a text, CSV or SQLite file. run() turns
 * DatabaseError and std::exception thrown by runImpl into a Failed result. runImpl refuses targets
 * that alias the list or the template, counts the rows in scope, then hands one raw SQLite SELECT
 * to writeFile or writeDatabase. Both step that statement row by row, check the stop flag before
 * writing each row, emit progress every m_progressEvery rows and fill the shared RunResult. The
 * first error met is the one reported.
 */
#include "main/export/RecipientExportJob.h"

#include "main/export/ExportFormat.h"
#include "main/export/ExportSql.h"
#include "main/export/ExportTemplate.h"
#include "main/export/JobConnection.h"
#include "main/export/RecipientFields.h"
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QtEndian>

#include <sqlite3.h>

#include <memory>

namespace {

// The flush threshold for the UTF-8 line buffer, counted in bytes of that buffer: 262144.
constexpr qsizetype kFlushChars = 256 * 1024;

struct StatementDeleter
{
    // Lets a Statement own a prepared statement and finalize it on every exit path, including
    // exceptions.
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

QString sqliteMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Prepares on the raw SQLite handle behind the Qt connection; any failure throws DatabaseError
// naming the file, the SQL and SQLite's message.
Statement prepare(const QSqlDatabase& qdb, const QString& sql)
{
    sqlite3* db = platform::Database::handle(qdb);
    if (!db)
        throw platform::DatabaseError(platform::Database::fileOf(qdb), sql, QStringLiteral("no SQLite connection"));
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK)
        throw platform::DatabaseError(platform::Database::fileOf(qdb), sql, sqliteMessage(db));
    return Statement(s);
}

// The column's text as UTF-16 straight from SQLite; null view for NULL.
QStringView columnText(sqlite3_stmt* s, int col, bool* isNull)
{
    // isNull tells NULL apart from empty text, so the database export can bind NULL back.
    if (sqlite3_column_type(s, col) == SQLITE_NULL) {
        *isNull = true;
        return {};
    }
    *isNull = false;
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(s, col));
    // The byte count is taken after the UTF-16 conversion, so halving it gives code units. The
    // view stays valid only until the statement steps again.
    const int bytes = sqlite3_column_bytes16(s, col);
    // A non-NULL value without a pointer comes back as an empty, non-null view.
    if (!p)
        return QStringView(u"", 0);
    return QStringView(p, bytes / 2);
}

// Writes UTF-16LE text to the file; false with the reason on failure.
bool writeUtf16(QFile& file, const QString& text, QString* error)
{
    if (text.isEmpty())
        return true;
    QByteArray le;
    const char* data = nullptr;
    qint64 size = text.size() * 2;
    // On a little-endian host, QString's UTF-16 storage already has the file's byte order and is
    // written as is. Otherwise each code unit is first swapped into le.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        data = reinterpret_cast<const char*>(text.utf16());
    } else {
        le.resize(size);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), le.data());
        data = le.constData();
    }
    // A short write counts as a failure, reported with the file's own error text.
    if (file.write(data, size) != size) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace

RecipientExportJob::RecipientExportJob(Kind kind, Scope scope, QString listDatabase, QString target, QObject* parent)
    : QObject(parent), m_kind(kind), m_scope(scope), m_listDatabase(std::move(listDatabase)),
      m_target(std::move(target))
{
}

RunResult RecipientExportJob::run()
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
    // finished is emitted for every ending, including caught exceptions, and the same result is
    // returned to the caller.
    emit finished(result);
    return result;
}

void RecipientExportJob::runImpl(RunResult& result)
{
    // The chosen file must never be the list being read or the template.
    const QString target = QFileInfo(m_target).canonicalFilePath();
    for (const QString& own : {m_listDatabase, m_templatePath}) {
        const QString path = QFileInfo(own).canonicalFilePath();
        // The prefix test also catches the list's side files, e.g. list /d/a.db with target
        // /d/a.db-wal fails here.
        if (!target.isEmpty() && !path.isEmpty() && (target == path || target.startsWith(path + u'-'))) {
            result.status = RunResult::Status::Failed;
            result.error = QStringLiteral("%1: the export cannot replace the database it reads").arg(m_target);
            return;
        }
    }
    // The list is read on a connection this job opens, on the thread that calls run().
    JobConnection list(m_listDatabase);
    // The count only drives progress; the loops below end when the SELECT runs out, whatever the
    // count.
    const qint64 total =
        platform::Database::scalar(list.db(), m_scope == Scope::All ? ExportSql::CountAll : ExportSql::CountSelected)
            .toLongLong();
    emit progress(0, total);
    if (m_kind == Kind::Database)
        writeDatabase(list.db(), total, result);
    else
        writeFile(list.db(), total, result);
    // A last signal with the exact count, since the loops only signal on multiples of
    // m_progressEvery.
    emit progress(result.processed, total);
}

void RecipientExportJob::writeFile(const QSqlDatabase& list, qint64 total, RunResult& result)
{
    const bool csv = m_kind == Kind::Csv;
    const QStringList& fields = RecipientFields::exportFields();
    // The text export selects the email column only; CSV selects every export field in canonical
    // order.
    const QString columns = csv ? fields.join(QStringLiteral(", ")) : QStringLiteral("email");
    const QString sql = (m_scope == Scope::All ? ExportSql::SelectAll : ExportSql::SelectSelected).arg(columns);
    Statement stmt = prepare(list, sql);
    sqlite3* db = platform::Database::handle(list);

    QFile file(m_target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.status = RunResult::Status::Failed;
        result.error = QStringLiteral("%1: %2").arg(m_target, file.errorString());
        return;
    }
    // Lines are gathered as UTF-8 (SQLite's own text, no conversion per
    // value) and converted to UTF-16LE a block at a time.
    QByteArray buffer;
    // The extra 64 KiB leaves room for the row that pushes the buffer past the threshold, so the
    // buffer rarely has to grow.
    buffer.reserve(kFlushChars + 64 * 1024);
    QString error;
    // Converts the whole buffer to UTF-16 and writes it. On failure, error is set and the buffer
    // is kept, and the caller must stop.
    auto flush = [&] {
        if (!writeUtf16(file, QString::fromUtf8(buffer), &error))
            return false;
        buffer.clear();
        return true;
    };
    // The byte-order mark U+FEFF goes first, written as the bytes FF FE.
    if (!writeUtf16(file, QString(QChar(0xFEFF)), &error)) {
        result.status = RunResult::Status::Failed;
        result.error = error;
        return;
    }

    QList<RecipientFields::Kind> kinds;
    for (const QString& f : fields)
        kinds.append(RecipientFields::kind(f));
    // Formats date and time fields in the chosen locale.
    const ExportFormat::Regional regional(m_locale);
    // Dates repeat a lot in lists: the text of the last value per column is kept.
    struct LastDate
    {
        QByteArray stored;
        QByteArray text;
    };
    // There is one cache slot per field; Text fields leave theirs unused.
    QList<LastDate> lastDates(fields.size());

    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // The flag is checked after a row has been fetched, so that row is not written; rows
        // already buffered are still flushed below.
        if (m_stop.load(std::memory_order_relaxed)) {
            result.status = RunResult::Status::Stopped;
            break;
        }
        // The text export writes one column per line, so NULL or blank values give an empty line.
        const int n = csv ? int(fields.size()) : 1;
        for (int c = 0; c < n; ++c) {
            QByteArrayView v;
            // A NULL leaves v empty, so it is written exactly like an empty text.
            if (sqlite3_column_type(stmt.get(), c) != SQLITE_NULL) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
                v = ExportFormat::trimBlanks(QByteArrayView(p, sqlite3_column_bytes(stmt.get(), c)));
            }
            if (!csv) {
                buffer.append(v);
            } else if (kinds.at(c) == RecipientFields::Kind::Text || v.isEmpty()) {
                ExportFormat::appendCsvField(buffer, v);
            } else {
                LastDate& last = lastDates[c];
                // Formatting runs only when the stored text differs from the previous row's in
                // this column, e.g. ten consecutive rows with the same date format it once.
                if (last.stored != v) {
                    last.stored = v.toByteArray();
                    last.text = regional.format(QString::fromUtf8(v)).toUtf8();
                }
                ExportFormat::appendCsvField(buffer, last.text);
            }
        }
        buffer.append("\r\n", 2);
        ++result.processed;
        // The size is checked once per row, so a block may exceed kFlushChars by up to one row.
        if (buffer.size() >= kFlushChars && !flush())
            break;
        // With the default of 1024, progress fires at rows 1024, 2048 and so on.
        if (result.processed % m_progressEvery == 0)
            emit progress(result.processed, total);
    }
    // After a normal end rc is SQLITE_DONE; after a stop or a write failure it is still
    // SQLITE_ROW. Any other code is a read error of the list.
    if (error.isEmpty() && rc != SQLITE_ROW && rc != SQLITE_DONE)
        error = QStringLiteral("%1: %2").arg(m_listDatabase, sqliteMessage(db));
    // The rest of the buffer is written also after a stop.
    if (error.isEmpty())
        flush();
    if (error.isEmpty() && !file.flush())
        error = QStringLiteral("%1: %2").arg(m_target, file.errorString());
    file.close();
    // Closing can still fail to write out data, so the device error is checked once more after
    // close.
    if (error.isEmpty() && file.error() != QFileDevice::NoError)
        error = QStringLiteral("%1: %2").arg(m_target, file.errorString());
    if (!error.isEmpty()) {
        result.status = RunResult::Status::Failed;
        result.error = error;
    }
}

void RecipientExportJob::writeDatabase(const QSqlDatabase& list, qint64 total, RunResult& result)
{
    // The database export needs setTemplatePath to have been called first.
    if (m_templatePath.isEmpty())
        throw platform::DatabaseError(m_target, {}, QStringLiteral("no export template"));
    ExportTemplate::ensure(m_templatePath);
    // The chosen file becomes a byte copy of the template; stale journal files
    // of an earlier database of that name must not be applied to the copy.
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        // E.g. target out.mdb also removes out.mdb-wal, out.mdb-shm and out.mdb-journal. Any file
        // that cannot be removed aborts the export.
        const QString f = m_target + suffix;
        if (QFile::exists(f) && !QFile::remove(f))
            throw platform::DatabaseError(f, {}, QStringLiteral("the existing file cannot be replaced"));
    }
    {
        QFile tmpl(m_templatePath);
        // QFile::copy does not overwrite an existing file, which is why the target was removed
        // first.
        if (!tmpl.copy(m_target))
            throw platform::DatabaseError(m_target, {}, tmpl.errorString());
    }
    const QStringList& fields = RecipientFields::exportFields();
    const QString sql = (m_scope == Scope::All ? ExportSql::SelectAll : ExportSql::SelectSelected)
                            .arg(fields.join(QStringLiteral(", ")));
    Statement read = prepare(list, sql);
    sqlite3* listDb = platform::Database::handle(list);

    // Opens the fresh copy, whose CONTACTS table receives the rows.
    JobConnection out(m_target);
    sqlite3* outDb = platform::Database::handle(out.db());
    // One placeholder per field, e.g. 28 fields give 28 question marks, bound by position c + 1.
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    Statement insert =
        prepare(out.db(), ExportSql::InsertContact.arg(fields.join(QStringLiteral(", ")), marks.join(u',')));
    QList<RecipientFields::Kind> kinds;
    for (const QString& f : fields)
        kinds.append(RecipientFields::kind(f));

    // Rows are inserted in transactions of m_batchSize rows, 10000 by default.
    auto tx = std::make_unique<platform::Transaction>(out.db());
    int inBatch = 0;
    QString error;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        if (m_stop.load(std::memory_order_relaxed)) {
            result.status = RunResult::Status::Stopped;
            break;
        }
        for (int c = 0; c < fields.size(); ++c) {
            bool isNull = false;
            // Values are read as UTF-16 and bound as UTF-16, so text fields need no conversion.
            const QStringView v = columnText(read.get(), c, &isNull);
            if (isNull) {
                sqlite3_bind_null(insert.get(), c + 1);
            } else if (kinds.at(c) == RecipientFields::Kind::Date) {
                const QString d = ExportFormat::databaseDate(ExportFormat::trimBlanks(v));
                // SQLITE_TRANSIENT makes SQLite copy the text, since d dies at the end of this
                // branch and v is valid only until read steps again.
                sqlite3_bind_text16(insert.get(), c + 1, d.utf16(), int(d.size() * 2), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_text16(insert.get(), c + 1, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
            }
        }
        // The message is taken from the output connection before the reset, and the loop ends with
        // the rows inserted so far kept.
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            error = QStringLiteral("%1: %2").arg(m_target, sqliteMessage(outDb));
            sqlite3_reset(insert.get());
            break;
        }
        sqlite3_reset(insert.get());
        ++result.processed;
        // Every row written is one row inserted, so changed follows processed.
        ++result.changed;
        // E.g. with 10000, rows 1 to 10000 are committed together, and a new transaction opens for
        // row 10001.
        if (++inBatch >= m_batchSize) {
            tx->commit();
            tx = std::make_unique<platform::Transaction>(out.db());
            inBatch = 0;
        }
        if (result.processed % m_progressEvery == 0)
            emit progress(result.processed, total);
    }
    if (error.isEmpty() && rc != SQLITE_ROW && rc != SQLITE_DONE)
        error = QStringLiteral("%1: %2").arg(m_listDatabase, sqliteMessage(listDb));
    // Finalizes the insert statement, so none of this job's statements stays open on the copy
    // during the last commit and the journal change.
    insert.reset();
    // The rows inserted so far stay, also after a failure.
    tx->commit();
    tx.reset();
    // Switches the copy to delete-journal mode, so the exported file stands alone, as the template
    // does.
    platform::Database::exec(out.db(), ExportSql::JournalDelete);
    if (!error.isEmpty()) {
        result.status = RunResult::Status::Failed;
        result.error = error;
    }
}
