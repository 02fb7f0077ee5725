/*
 * Moves a previous list from an Access file into the open list in two phases. stage first resolves
 * where every wanted column sits with columnPositions, then copies the three source tables row by
 * row into a fresh SQLite file, turning each cell into a value through stagedValue. apply attaches
 * that file as "old" and runs the MigrationSql statements on the list inside one transaction,
 * reporting a percentage and checking the stop flag between statements. MigrationJob chains the
 * two on a worker thread and deletes the staging file whatever the outcome; locate only finds the
 * Access file from the old data folder's pointer file.
 */
#include "main/import/Migration.h"

#include "main/export/JobConnection.h"
#include "main/import/AccessSource.h"
#include "main/import/MigrationSql.h"
#include "platform/Database.h"
#include "platform/TextFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using platform::Database;

namespace Migration {

Located locate(const QString& oldDataFolder, QString* databasePath, QString* error)
{
    // The slash is added only when missing, so "/old" and "/old/" both give the pointer path
    // "/old/pathDBase.imp".
    const QString folder = oldDataFolder.endsWith(QLatin1Char('/')) ? oldDataFolder : oldDataFolder + u'/';
    const QString pointer = folder + QStringLiteral("pathDBase.imp");
    if (!QFileInfo(pointer).isFile())
        return Located::NoPointerFile;
    QStringList lines;
    if (!platform::TextFile::readLines(pointer, &lines, error))
        return Located::BadPointerFile;
    // Only the second line is used, so a file of one line is refused rather than read as an empty
    // path.
    if (lines.size() < 2) {
        *error = QStringLiteral("%1: the file has fewer than two lines").arg(pointer);
        return Located::BadPointerFile;
    }
    // Example: a second line " xxx " trims and upper-cases to "XXX" and picks data.mdb in the
    // folder; any other text is kept untrimmed as the path, which must then name an existing file.
    const QString line = lines.at(1);
    *databasePath = line.trimmed().toUpper() == QLatin1String("XXX") ? folder + QStringLiteral("data.mdb") : line;
    if (!QFileInfo(*databasePath).isFile())
        return Located::NoDatabase;
    return Located::Ok;
}

QStringList stagingSchema()
{
    return MigrationSql::StagingSchema;
}

namespace {

// One source table to copy: its Access name, its staging table name and the columns taken, in the
// order the staging INSERT binds them.
struct Table
{
    const char* source;
    const char* staging;
    QStringList columns;
};

// The three tables stage copies, in this order; columnPositions fills its list in the same order,
// so both lists are indexed by the same table number.
QList<Table> tables()
{
    return {
        {"tb_gruppi", "old_gruppi", {QStringLiteral("id"), QStringLiteral("nome"), QStringLiteral("id_up")}},
        {"tb_destinatari", "old_destinatari",
         QStringList{
             QStringLiteral("id_grp"), QStringLiteral("sel"),    QStringLiteral("rgs"),    QStringLiteral("piva"),
             QStringLiteral("nom"),    QStringLiteral("codfis"), QStringLiteral("ind"),    QStringLiteral("cap"),
             QStringLiteral("loc"),    QStringLiteral("prov"),   QStringLiteral("tel"),    QStringLiteral("fax"),
             QStringLiteral("cell"),   QStringLiteral("email"),  QStringLiteral("campo1"), QStringLiteral("campo2"),
             QStringLiteral("campo3"), QStringLiteral("campo4"), QStringLiteral("campo5"), QStringLiteral("campo6"),
             QStringLiteral("campo7"), QStringLiteral("campo8"), QStringLiteral("campo9")}},
        {"tb_blocklist", "old_blocklist", {QStringLiteral("email"), QStringLiteral("fax"), QStringLiteral("cell")}},
    };
}

// Gives each staging connection its own Qt connection name, so copies running at the same time
// never share one.
QAtomicInteger<int> g_serial;

QVariant stagedValue(const QString& column, const QString& value)
{
    if (column == QLatin1String("sel")) {
        const QString v = value.trimmed().toLower();
        // Example: " -1 " trims to "-1" and gives 1, while "yes" or an empty cell gives 0, so sel
        // is never null.
        return (v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("true")) ? 1 : 0;
    }
    if (column == QLatin1String("id") || column == QLatin1String("id_up") || column == QLatin1String("id_grp")) {
        bool ok = false;
        const qlonglong n = value.trimmed().toLongLong(&ok);
        // Example: "12" gives 12, while "" or "12a" fails toLongLong and gives 0.
        return ok ? QVariant(n) : QVariant(0);
    }
    // Any other empty text becomes a null string value, so an empty cell is stored as NULL rather
    // than as "".
    return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

} // namespace

namespace {

// The place of each wanted column in each table's columns.
bool columnPositions(const QString& accessFile, QList<QList<int>>* positions, QString* error)
{
    positions->clear();
    // Each table is opened in turn; the first one that cannot be opened ends the search with the
    // source's own error.
    for (const Table& t : tables()) {
        AccessSource source(accessFile, QString::fromLatin1(t.source));
        if (!source.open(error))
            return false;
        QList<int> pos;
        const QStringList have = source.columns();
        for (const QString& c : t.columns) {
            // Matching ignores case and keeps the first hit: a table listing ID, Nome, ID_UP gives
            // positions 0, 1, 2 for id, nome, id_up.
            int found = -1;
            for (int i = 0; i < have.size() && found < 0; ++i)
                if (have.at(i).compare(c, Qt::CaseInsensitive) == 0)
                    found = i;
            // One absent column fails the whole check, naming the table and the column.
            if (found < 0) {
                *error = QStringLiteral("%1: the table %2 has no column %3")
                             .arg(accessFile, QString::fromLatin1(t.source), c);
                return false;
            }
            pos << found;
        }
        positions->append(pos);
    }
    return true;
}

} // namespace

// Only the outcome of columnPositions is kept; the positions are thrown away and no row is read.
bool check(const QString& accessFile, QString* error)
{
    QList<QList<int>> positions;
    return columnPositions(accessFile, &positions, error);
}

bool stage(const QString& accessFile, const QString& stagingFile, QString* error, const std::atomic_bool* stop)
{
    // The old file goes first so the CREATE TABLE statements run on an empty file.
    QFile::remove(stagingFile);
    // Every table and column is checked before anything is copied.
    QList<QList<int>> positions;
    if (!columnPositions(accessFile, &positions, error))
        return false;
    const QString name = QStringLiteral("pm_import_stage_%1").arg(g_serial.fetchAndAddRelaxed(1));
    bool ok = true;
    try {
        QSqlDatabase db = Database::open(stagingFile, name);
        // All three tables are copied in one transaction, committed only when every table
        // finished.
        platform::Transaction tx(db);
        for (const QString& sql : MigrationSql::StagingSchema)
            Database::exec(db, sql);
        const QList<Table> all = tables();
        for (int t = 0; t < all.size() && ok; ++t) {
            AccessSource source(accessFile, QString::fromLatin1(all.at(t).source));
            if (!source.open(error)) {
                ok = false;
                break;
            }
            // One placeholder per column: tb_gruppi gives "INSERT INTO old_gruppi (id,nome,id_up)
            // VALUES (?,?,?)".
            QStringList marks;
            for (qsizetype i = 0; i < all.at(t).columns.size(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery insert =
                Database::prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(QString::fromLatin1(all.at(t).staging),
                                               all.at(t).columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            QStringList row;
            for (;;) {
                // The stop is checked before each row; clearing *error lets the caller tell a
                // stopped copy from a failed one.
                if (stop && stop->load()) {
                    error->clear();
                    ok = false;
                    break;
                }
                const RowSource::Next n = source.next(&row);
                if (n == RowSource::Next::End)
                    break;
                if (n != RowSource::Next::Row) {
                    *error = QStringLiteral("%1: a row of %2 cannot be read")
                                 .arg(accessFile, QString::fromLatin1(all.at(t).source));
                    ok = false;
                    break;
                }
                for (int c = 0; c < all.at(t).columns.size(); ++c)
                    insert.bindValue(c, stagedValue(all.at(t).columns.at(c), row.value(positions.at(t).at(c))));
                Database::execPrepared(db, insert);
            }
        }
        if (ok)
            tx.commit();
    } catch (const platform::DatabaseError& e) {
        *error = e.text();
        ok = false;
    }
    // The connection is removed by name only after the QSqlDatabase of the try block has gone out
    // of scope.
    Database::close(name);
    // A failed or stopped copy leaves no staging file behind.
    if (!ok)
        QFile::remove(stagingFile);
    return ok;
}

Outcome apply(const QSqlDatabase& list, const QString& stagingFile, const std::atomic_bool& stop,
              const Progress& progress)
{
    Outcome out;
    // step reports a percentage and answers whether to go on; each statement below runs only while
    // every earlier step said yes.
    auto step = [&](int percent) {
        if (progress)
            progress(percent);
        return !stop.load();
    };
    bool attached = false;
    try {
        Database::attach(list, stagingFile, QStringLiteral("old"));
        attached = true;
        {
            // The block scopes the transaction so it has ended before the staging file is
            // detached.
            platform::Transaction tx(list);
            bool go = step(10);
            if (go) {
                // Only rows with a group id of 0 or more go, so block-list rows filed under -2
                // stay and are extended below.
                Database::exec(list, MigrationSql::DeleteGroupMembers);
                Database::exec(list, MigrationSql::DeleteGroups);
                go = step(20);
            }
            if (go) {
                out.groups = Database::exec(list, MigrationSql::CopyGroups).numRowsAffected();
                go = step(30);
            }
            if (go) {
                Database::exec(list, MigrationSql::LinkGroups);
                go = step(50);
            }
            qint64 before = 0;
            if (go) {
                // Example: if the list's highest id is 500 (0 on an empty table), PlaceRecipients
                // later moves only rows above 500, the ones CopyRecipients is about to insert.
                before = Database::scalar(list, MigrationSql::MaxRecipientId).toLongLong();
                out.recipients = Database::exec(list, MigrationSql::CopyRecipients).numRowsAffected();
                go = step(70);
            }
            if (go) {
                Database::exec(list, MigrationSql::PlaceRecipients, {before});
                go = step(85);
            }
            if (go) {
                out.blocked = Database::exec(list, MigrationSql::CopyBlockList).numRowsAffected();
                go = step(90);
            }
            // The transaction is committed only when all seven step calls said go on.
            if (go) {
                tx.commit();
            } else {
                // Counts are reset so a stopped outcome reports none of the uncommitted rows.
                out = Outcome{};
                out.status = ImportResult::Status::Stopped;
            }
        }
        Database::detach(list, QStringLiteral("old"));
        attached = false;
        // 100 is reported only on completion; a stopped run ends at the last percentage it
        // reached.
        if (out.status == ImportResult::Status::Completed && progress)
            progress(100);
    } catch (const platform::DatabaseError& e) {
        out = Outcome{};
        out.status = ImportResult::Status::Failed;
        out.error = e.text();
        if (attached) {
            // A failing detach is ignored so the outcome keeps the error that caused the failure.
            try {
                Database::detach(list, QStringLiteral("old"));
            } catch (const platform::DatabaseError&) {
            }
        }
    }
    return out;
}

} // namespace Migration

MigrationJob::MigrationJob(const QString& listFile, const QString& accessFile, const QString& workFolder,
                           QObject* parent)
    : QObject(parent), m_listFile(listFile), m_accessFile(accessFile), m_workFolder(workFolder)
{
}

void MigrationJob::run()
{
    Migration::Outcome out;
    const QString staging = QDir(m_workFolder).filePath(QStringLiteral("pm_migration_stage.db"));
    QString error;
    emit progress(0);
    // The job's stop flag is passed in, so a stop during the copy ends it early.
    if (!Migration::stage(m_accessFile, staging, &error, &m_stop)) {
        // The flag at this moment decides whether a false return counts as stopped or failed.
        out.status = m_stop ? ImportResult::Status::Stopped : ImportResult::Status::Failed;
        out.error = error;
    } else if (m_stop) {
        out.status = ImportResult::Status::Stopped;
    } else {
        try {
            // The job opens a connection of its own on the list file; failing to open it also ends
            // as Failed.
            JobConnection connection(m_listFile);
            out = Migration::apply(connection.db(), staging, m_stop, [this](int p) { emit progress(p); });
        } catch (const platform::DatabaseError& e) {
            out.status = ImportResult::Status::Failed;
            out.error = e.text();
        }
    }
    // Removal runs on every path, together with the -wal and -shm side files SQLite can leave
    // beside a database.
    QFile::remove(staging);
    QFile::remove(staging + QStringLiteral("-wal"));
    QFile::remove(staging + QStringLiteral("-shm"));
    emit finished(out);
}
