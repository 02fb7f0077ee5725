// Figures of the recipient import over a generated CSV file of 1,000,000
// realistic recipients (quoted fields with separators inside, accented
// letters, a short line every 997 rows):
//   import_all_rows_per_s  the whole file into a new group of an empty list
//   import_new_rows_per_s  "only new" of a second file (half of its addresses
//                          already in the list, in other letter case) against
//                          the list that now holds the first file
//   ceiling_rows_per_s     the same rows as the first file inserted with the
//                          SQLite C API (one prepared statement, one
//                          transaction, the list's indexes in place)
//   import_ratio           import_all / ceiling
//   import_rss_mb          resident memory at the end of the first import;
//   import_rss_100k_mb     ... and after its first 100,000 rows
//   parse_rows_per_s       reading and preparing the first file's rows alone
//   import_checkpoint_s    copying the import's pages from the write-ahead log
//                          into the list file afterwards (the ceiling's copy
//                          happens when its connection closes, untimed)
// The import and the ceiling run twice each, alternately; the better run counts.
// Usage: bench_import [--rows N]
#include "bench/BenchSupport.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/import/ImportTypes.h"
#include "main/import/MappedImport.h"
#include "main/import/TextSource.h"
#include "main/import/ValueRules.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

void print(const char* name, double value, const char* unit)
{
    bench::report(name, value, unit, 2);
}

const char* const kNames[] = {"Nicolò", "Anna", "Jürgen", "Chloé", "Mario", "Zoë", "Luca", "Agnès"};
const char* const kTowns[] = {"Forlì", "Cantù", "Milano", "Sankt Pölten", "Città di Castello", "Roma"};

// The ten values of row i: e-mail, company, name, street, postal code, town,
// province, phone, mobile, note.
QStringList rowValues(qint64 i, const char* domain)
{
    const QString name = QString::fromUtf8(kNames[i % 8]);
    return {QStringLiteral("%1.%2@%3").arg(name.toLower()).arg(i).arg(QString::fromLatin1(domain)),
            QStringLiteral("Ditta %1; Figli & C. \"Srl\"").arg(i % 50000),
            name + QStringLiteral(" Rossi"),
            QStringLiteral("Via Garibaldi, %1").arg(i % 300),
            QStringLiteral("%1").arg(10000 + i % 89999),
            QString::fromUtf8(kTowns[i % 6]),
            QStringLiteral("MI"),
            QStringLiteral("02 %1").arg(1000000 + i % 8999999),
            QStringLiteral("333 %1").arg(1000000 + i % 8999999),
            QStringLiteral("Cliente dal 20%1").arg(10 + i % 15)};
}

QByteArray csvField(const QString& v)
{
    if (v.contains(u';') || v.contains(u'"'))
        return '"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8() + '"';
    return v.toUtf8();
}

// A CSV file of n rows; caseShift writes every other address in upper case
// of the first file's domain (already in the list), the others in a new one.
void writeCsv(const QString& path, qint64 n, bool secondFile)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("Email;Ragione sociale;Nome;Indirizzo;CAP;Localita;Provincia;Telefono;Cellulare;Note\r\n");
    QByteArray buf;
    for (qint64 i = 0; i < n; ++i) {
        if (i % 997 == 996) {
            buf += "riga corta\r\n";
            continue;
        }
        QStringList v = rowValues(i, secondFile && i % 2 ? "nuovi.example" : "example.it");
        if (secondFile && i % 2 == 0)
            v[0] = v[0].toUpper();
        for (int c = 0; c < v.size(); ++c) {
            if (c)
                buf += ';';
            buf += csvField(v.at(c));
        }
        buf += "\r\n";
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    f.write(buf);
}

const char* const kColumns[] = {"email", "rgs", "nom", "ind", "cap", "loc", "prov", "tel", "cell", "campo1"};

MappedImport::Request request(const QString& csv, int mode, bool newGroup)
{
    MappedImport::Request r;
    r.source = {SourceChoice::Kind::Text, csv, QStringLiteral(";"), {}, {}};
    r.sourceFieldCount = 10;
    for (int c = 0; c < 10; ++c)
        r.links.append({QString::number(c), c, QString::fromLatin1(kColumns[c])});
    r.mode = mode;
    r.target.newGroup = newGroup;
    r.target.newGroupName = QStringLiteral("Importati");
    r.target.selectedKey = QStringLiteral("K0");
    return r;
}

// The first file's rows straight through the C API into a fresh list.
double ceiling(const QString& file, qint64 rows)
{
    QSqlDatabase db = platform::Database::open(file, QStringLiteral("ceiling"));
    ListDatabaseSchema::create(db);
    platform::Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome) VALUES ('Importati')"));
    sqlite3* h = platform::Database::handle(db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tb_destinatari (id_grp, email, rgs, nom, ind, cap, loc, prov, tel, cell, campo1)"
                       " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    qint64 inserted = 0;
    for (qint64 i = 0; i < rows; ++i) {
        if (i % 997 == 996)
            continue;
        const QStringList v = rowValues(i, "example.it");
        for (int c = 0; c < 10; ++c) {
            const QByteArray b = v.at(c).toUtf8();
            sqlite3_bind_text(stmt, c + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        ++inserted;
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    const double rate = inserted / (clock.elapsed() / 1000.0);
    sqlite3_finalize(stmt);
    db = QSqlDatabase();
    platform::Database::close(QStringLiteral("ceiling"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(suffix));
    return rate;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qint64 rows = 1000000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rows"));
    if (at >= 0 && at + 1 < args.size())
        rows = args.at(at + 1).toLongLong();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.csv"));
    const QString second = dir.filePath(QStringLiteral("second.csv"));
    writeCsv(first, rows, false);
    writeCsv(second, rows, true);

    // Reading and preparing the rows alone, without the database.
    {
        QElapsedTimer parse;
        parse.start();
        TextSource source(first, QStringLiteral(";"));
        QString error;
        source.open(&error);
        QStringList row;
        qint64 n = 0;
        qint64 chars = 0;
        while (source.next(&row) == RowSource::Next::Row) {
            for (int c = 0; c < row.size() && c < 10; ++c)
                chars += ValueRules::prepare(row.at(c), QString::fromLatin1(kColumns[c]), 70, true).size();
            ++n;
        }
        print("parse_rows_per_s", n / (parse.elapsed() / 1000.0), "rows/s");
        if (chars == 0)
            return 1;
    }

    // Figures on this shared machine vary from run to run: the import and
    // the ceiling each run twice, alternately, and the better run counts.
    double allRate = 0;
    double ceilingRate = 0;
    double rss100k = 0;
    double rssEnd = 0;
    ImportResult all;
    const QString listFile = dir.filePath(QStringLiteral("list.mdb"));
    for (int round = 0; round < 2; ++round) {
        ceilingRate = qMax(ceilingRate, ceiling(dir.filePath(QStringLiteral("ceiling%1.mdb").arg(round)), rows));
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(listFile + QString::fromLatin1(suffix));
        QSqlDatabase list = platform::Database::open(listFile, QStringLiteral("list"));
        ListDatabaseSchema::create(list);
        std::atomic_bool stop{false};
        QElapsedTimer clock;
        clock.start();
        qint64 calls = 0;
        all = MappedImport::run(list, request(first, ImportTypes::ModeAll, true), stop, [&](qint64, qint64) {
            // One call per 1,024 rows read.
            if (++calls == 100000 / 1024 && round == 0)
                rss100k = bench::rssMb();
        });
        const double seconds = clock.elapsed() / 1000.0;
        clock.restart();
        MappedImport::checkpoint(list);
        if (round == 0) {
            rssEnd = bench::rssMb();
            print("import_checkpoint_s", clock.elapsed() / 1000.0, "s");
        }
        list = QSqlDatabase();
        platform::Database::close(QStringLiteral("list"));
        if (!all.completed()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(all.error));
            return 1;
        }
        allRate = qMax(allRate, all.inserted / seconds);
    }
    print("import_all_rows_per_s", allRate, "rows/s");
    print("import_rows", double(all.inserted), "rows");
    print("import_failed_rows", double(all.failed), "rows");
    print("ceiling_rows_per_s", ceilingRate, "rows/s");
    print("import_ratio", allRate / ceilingRate, "ratio");
    print("import_rss_100k_mb", rss100k, "MB");
    print("import_rss_mb", rssEnd, "MB");

    // "Only new" against the list that holds the first file.
    QSqlDatabase list = platform::Database::open(listFile, QStringLiteral("list"));
    std::atomic_bool stop{false};
    QElapsedTimer clock;
    clock.start();
    const ImportResult onlyNew = MappedImport::run(list, request(second, ImportTypes::ModeOnlyNew, false), stop);
    const double newRate = onlyNew.read / (clock.elapsed() / 1000.0);
    list = QSqlDatabase();
    platform::Database::close(QStringLiteral("list"));
    print("import_new_rows_per_s", newRate, "rows/s");
    print("import_new_inserted", double(onlyNew.inserted), "rows");
    print("import_new_existing", double(onlyNew.existing), "rows");
    print("import_new_ratio", newRate / ceilingRate, "ratio");
    return 0;
}
