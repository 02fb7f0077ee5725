// List cleaning and export figures on a generated list (default 1,000,000
// recipients; --rows N to change it), printed as "name value unit" lines.
#include "bench/BenchSupport.h"
#include "main/export/AddressFileJob.h"
#include "main/export/DuplicateRemoval.h"
#include "main/export/ListCheckpoint.h"
#include "main/export/RecipientExportJob.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

namespace {

void print(const char* name, double value, const char* unit)
{
    // Every figure of this program is printed as a whole number, so no decimals are passed on.
    bench::report(name, value, unit, 0);
}

QString emailOf(qint64 i)
{
    // Rows built from the same n share this address, so a repeated row matches its earlier one
    // except in letter case.
    return QStringLiteral("user%1@example.com").arg(i);
}

// Rows: one address per row; every tenth row of the last part repeats an
// earlier address in another letter case and another group.
void buildList(const QSqlDatabase& db, qint64 rows, qint64 duplicates)
{
    sqlite3* h = platform::Database::handle(db);
    // All inserts go into one transaction and are committed once at the end.
    platform::Transaction tx(db);
    sqlite3_stmt* s = nullptr;
    const char* sql = "INSERT INTO tb_destinatari (id_grp, sel, email, rgs, nom, cog, loc, cell, campo1, data1, ora1)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // One prepared statement serves every row; the reset after each step lets the next row bind
    // new values.
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    const qint64 unique = rows - duplicates;
    for (qint64 i = 0; i < rows; ++i) {
        // Rows past unique reuse earlier addresses spaced unique / duplicates apart; qMax keeps
        // the division valid when duplicates is 0. With rows=1000 and duplicates=100, unique=900
        // and the spacing is 9, so i=900 gives n=0, i=901 gives n=9, and i=999 gives n=891.
        const qint64 n = i < unique ? i : (i - unique) * (unique / qMax<qint64>(duplicates, 1));
        QByteArray email = emailOf(n).toUtf8();
        // The duplicates differ only in case; the count check after the removal expects each of
        // them to be removed.
        if (i >= unique)
            email = email.toUpper();
        const QByteArray rgs = QStringLiteral("Azienda %1 S.r.l.").arg(n % 5000).toUtf8();
        const QByteArray nom = QStringLiteral("Nome%1").arg(n % 997).toUtf8();
        const QByteArray cog = QStringLiteral("Cognome%1").arg(n % 991).toUtf8();
        sqlite3_bind_int64(s, 1, 1 + i % 20);
        sqlite3_bind_int(s, 2, int(i % 3 == 0));
        // These buffers are local and rebuilt for each row, so SQLite is told to copy them; the
        // literals below can stay static.
        sqlite3_bind_text(s, 3, email.constData(), int(email.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, rgs.constData(), int(rgs.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, nom.constData(), int(nom.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 6, cog.constData(), int(cog.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 7, "Roma", 4, SQLITE_STATIC);
        sqlite3_bind_text(s, 8, "3331234567", 10, SQLITE_STATIC);
        sqlite3_bind_text(s, 9, "note libere", 11, SQLITE_STATIC);
        sqlite3_bind_text(s, 10, "2024-03-07", 10, SQLITE_STATIC);
        sqlite3_bind_text(s, 11, "18:30:00", 8, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    tx.commit();
}

void writeAddressFile(const QString& path, qint64 from, qint64 lines, qint64 step)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    for (qint64 i = 0; i < lines; ++i)
        out << "\"Cliente " << i << "\" <" << emailOf(from + i * step) << ">\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 rows = 1000000;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--rows"));
    if (at >= 0 && at + 1 < args.size())
        rows = qMax<qint64>(args.at(at + 1).toLongLong(), 100);
    // With the default 1,000,000 rows the batch is 100,000; with --rows 100 it is 10.
    const qint64 batch = qMin<qint64>(100000, rows / 10);

    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("pmr_data.mdb"));
    // The connection is named "bench" and is closed by that name at the end.
    QSqlDatabase db = platform::Database::open(listFile, QStringLiteral("bench"));
    ListDatabaseSchema::create(db);
    // The batch serves as the number of duplicates, so the removal should remove exactly that many
    // rows.
    buildList(db, rows, batch);

    QElapsedTimer t;
    t.start();
    const qint64 removed = DuplicateRemoval::removeInDatabase(db, QStringLiteral("email"));
    print("dedupe_ms", double(t.elapsed()), "ms");
    // The copy of the removal's pages into the list file runs in the
    // background; the next figure starts once it is done.
    t.restart();
    ListCheckpoint::waitForAll();
    std::fprintf(stderr, "background checkpoint finished %lld ms later\n", static_cast<long long>(t.elapsed()));
    // A wrong count goes only to stderr; the timing already printed stays as it is.
    if (removed != batch)
        std::fprintf(stderr, "dedupe removed %lld rows, expected %lld\n", removed, batch);

    const QString deleteFile = dir.filePath(QStringLiteral("delete.txt"));
    writeAddressFile(deleteFile, 0, batch, 3);
    t.restart();
    // The job works on the list file through its path, not through the open connection.
    const RunResult deleted = AddressFileJob(AddressFileJob::Mode::Delete, listFile, deleteFile).run();
    print("delete_file_ms", double(t.elapsed()), "ms");
    if (!deleted.completed())
        std::fprintf(stderr, "deletion: %s\n", qPrintable(deleted.error));

    const QString blockFile = dir.filePath(QStringLiteral("block.txt"));
    writeAddressFile(blockFile, 1, batch, 3);
    t.restart();
    const RunResult blocked = AddressFileJob(AddressFileJob::Mode::Block, listFile, blockFile).run();
    print("block_file_ms", double(t.elapsed()), "ms");
    if (!blocked.completed())
        std::fprintf(stderr, "blocking: %s\n", qPrintable(blocked.error));

    for (const auto& [name, kind] : {std::pair{"export_csv_rows_per_s", RecipientExportJob::Kind::Csv},
                                     std::pair{"export_txt_rows_per_s", RecipientExportJob::Kind::Text}}) {
        const QString out = dir.filePath(QStringLiteral("out.%1").arg(QString::fromLatin1(name)));
        RecipientExportJob job(kind, RecipientExportJob::Scope::All, listFile, out);
        t.restart();
        const RunResult r = job.run();
        // The floor on the elapsed time keeps the rate finite when a run takes no measurable time.
        const double secs = qMax<double>(t.nsecsElapsed() / 1e9, 1e-9);
        if (!r.completed())
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(r.error));
        // The rate is printed even for a failed run, from the rows it did process.
        print(name, double(r.processed) / secs, "rows/s");
        QFile::remove(out);
    }
    // The peak covers the whole run, including the list build.
    print("clean_rss_mb", bench::peakRssMb(), "MB");

    // The handle is dropped first so that no copy of the "bench" connection is still held when it
    // is closed.
    db = QSqlDatabase();
    platform::Database::close(QStringLiteral("bench"));
    return 0;
}
