// Figures of the send history on one mailing of --rows N recipients
// (default 1,000,000) of which a tenth read it from a known place:
//  details_open_ms       the details window shows its first rows
//  map_draw_ms           the map of the located readers is drawn
//  report_pdf_s          the detailed report of every row written as PDF
//  report_rss_mb         peak resident memory while it is written, and
//  report_rss_small_mb   the same for a report of a tenth of the rows (flat
//                        memory: the two stay close)
//  geolocate_rows_per_s  readers located against a local service that
//                        answers at once, one request at a time (--geo N
//                        readers, default 2,000)
// Prints "name value unit" lines.
#include "bench/BenchSupport.h"
#include "main/frame/PostmireContext.h"
#include "main/history/IpGeolocation.h"
#include "main/history/MailingDetailModel.h"
#include "main/history/ReportLayout.h"
#include "main/history/ui/MailingReport.h"
#include "main/history/ui/MapPainter.h"
#include "main/history/ui/frmInviaFailed.h"
#include "main/history/ui/frmMaps.h"
#include "main/send/HistorySchema.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "tests/fixtures/HttpFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using platform::Database;

namespace {

// A detail database as the send engine and the read tracking leave it:
// every tenth recipient read it, from a place spread over the world.
void buildDetail(const QString& path, qint64 mailing, qint64 rows, qint64 geoRows)
{
    // The inner block lets db go out of scope before Database::close(conn) below, so no handle to
    // the named connection is left when it is closed.
    const QString conn = QStringLiteral("bench-detail");
    {
        QSqlDatabase db = Database::open(path, conn);
        HistorySchema::createDetail(db);
        sqlite3* h = Database::handle(db);
        // A single transaction around every insert keeps SQLite from committing each row on its
        // own. COMMIT at the end ends it.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // The statement is prepared once. Each row binds all eleven parameters again and then
        // steps and resets it.
        sqlite3_prepare_v2(h,
                           "INSERT INTO CN03_DETAIL (CN03_IDINVIO, CN03_IDDEST, CN03_EMAIL, CN03_FALLITA, CN03_ERRORE,"
                           " CN03_LETTA, CN03_DATA, CN03_ORA, CN03_IP, CN03_LTD, CN03_LNG) VALUES (?, ?, ?, ?, ?, ?, ?,"
                           " ?, ?, ?, ?)",
                           -1, &st, nullptr);
        qint64 geo = 0;
        for (qint64 i = 0; i < rows; ++i) {
            const QByteArray email = QStringLiteral("recipient%1@example.org").arg(i).toUtf8();
            // A failed row has i % 10 == 7 and a read row has i % 10 == 0, so no row is both. For
            // 1,000,000 rows this gives 20,000 failed and 100,000 read rows, the same counts as
            // rows / 50 and rows / 10 in addMailing.
            const bool failed = i % 50 == 7;
            const bool read = i % 10 == 0;
            sqlite3_bind_int64(st, 1, mailing);
            sqlite3_bind_int64(st, 2, i + 1);
            sqlite3_bind_text(st, 3, email.constData(), int(email.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, failed ? 1 : 0);
            if (failed)
                sqlite3_bind_text(st, 5, "4 - Recipient non-existant: 550 5.1.1 unknown", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 5);
            sqlite3_bind_int(st, 6, read ? 1 : 0);
            if (read) {
                const QByteArray ip =
                    QStringLiteral("10.%1.%2.%3").arg((i / 65536) % 256).arg((i / 256) % 256).arg(i % 256).toUtf8();
                sqlite3_bind_text(st, 7, "2024-03-01", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 8, "10:11:12", -1, SQLITE_STATIC);
                // The first geoRows readers have an address only, for the geolocation pass.
                if (geo < geoRows) {
                    sqlite3_bind_text(st, 9, ip.constData(), int(ip.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_null(st, 10);
                    sqlite3_bind_null(st, 11);
                    ++geo;
                } else {
                    sqlite3_bind_null(st, 9);
                    // Latitude spans -55.00 to 84.99 and longitude spans -179.00 to 178.99. For i
                    // = 10, 79,190 % 14,000 = 9,190 gives latitude 36.90, and 1,047,290 % 35,800 =
                    // 9,090 gives longitude -88.10.
                    sqlite3_bind_double(st, 10, -55.0 + double((i * 7919) % 14000) / 100.0);
                    sqlite3_bind_double(st, 11, -179.0 + double((i * 104729) % 35800) / 100.0);
                }
            } else {
                // An unread row leaves date, time, address and both coordinates null.
                for (int c = 7; c <= 11; ++c)
                    sqlite3_bind_null(st, c);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    Database::close(conn);
}

// The mailing's counters come from the same rules as buildDetail. For rows = 1,000,000 it records
// 980,000 sent, 20,000 failed and 100,000 read.
qint64 addMailing(const QSqlDatabase& stats, qint64 rows)
{
    QSqlQuery q = Database::exec(
        stats,
        QStringLiteral("INSERT INTO tb_invii (acc_nome, acc_email, data_ini, ora_ini, data_end, ora_end,"
                       " email_daspedire, email_inviate, email_fallite, email_rimaste, email_lette, pmz_subject,"
                       " pmz_totsize) VALUES ('Ufficio', 'news@example.org', '2024-03-01', '10:00:00', '2024-03-02',"
                       " '09:00:00', ?, ?, ?, 0, ?, 'Offerta', 25000)"),
        {rows, rows - rows / 50, rows / 50, rows / 10});
    // The new row's id also names the detail file, History/<id>.mdb, which main builds next.
    return q.lastInsertId().toLongLong();
}

double pdfRun(const ReportLayout::Report& layout, const QString& statsFile, const QString& detail, qint64 id,
              const QString& pdf, double* peakMb)
{
    QString error;
    // The report is built before the clock starts, so report_pdf_s times only the writing of the
    // pages. A result of -1 marks a report that could not be built.
    auto rep = MailingReport::build(0, id, layout, statsFile, detail, QImage(), &error);
    if (!rep) {
        std::fprintf(stderr, "report: %s\n", qPrintable(error));
        return -1;
    }
    QElapsedTimer t;
    t.start();
    *peakMb = bench::rssMb();
    // Sampled every 200 pages while the pages are written.
    QPdfWriter writer(pdf);
    writer.setResolution(72);
    const bool ok = rep->print(writer, &error, [peakMb](int page, int) {
        // Pages 0, 200, 400 and so on each take one memory sample, which keeps the sampling cheap
        // on long reports.
        if (page % 200 == 0)
            *peakMb = std::max(*peakMb, bench::rssMb());
        return true;
    });
    *peakMb = std::max(*peakMb, bench::rssMb());
    if (!ok)
        std::fprintf(stderr, "report: %s\n", qPrintable(error));
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is made, so the windows can be shown and repainted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 rows = 1000000;
    qint64 geoRows = 2000;
    // The bound i + 1 < argc makes a flag given as the last argument count for nothing. A value
    // that is not a number becomes 0.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0)
            rows = QByteArray(argv[i + 1]).toLongLong();
        if (qstrcmp(argv[i], "--geo") == 0)
            geoRows = QByteArray(argv[i + 1]).toLongLong();
    }
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    // Set before PostmireContext::instance() is first used, so the context sees the temporary
    // folder.
    qputenv("POSTMIRE_DOCUMENTS", tmp.path().toUtf8());
    PostmireContext& ctx = PostmireContext::instance();
    ctx.PATH_FILEIMP = dir;
    ctx.PATH_HISTORY = dir + QStringLiteral("History/");
    QDir().mkpath(ctx.PATH_HISTORY);
    const QString statsFile = dir + QStringLiteral("pmr_historystats.mdb");
    // The stats database is opened under the program's own connection name, so the windows and the
    // report find it there.
    QSqlDatabase stats = Database::open(statsFile, QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
    HistorySchema::createStats(stats);
    const qint64 id = addMailing(stats, rows);
    const QString detail = ctx.PATH_HISTORY + QString::number(id) + QStringLiteral(".mdb");
    buildDetail(detail, id, rows, geoRows);
    // The small mailing has at least one row. It has no address-only readers, so every reader in
    // it has coordinates.
    const qint64 smallRows = std::max<qint64>(1, rows / 10);
    const qint64 smallId = addMailing(stats, smallRows);
    const QString smallDetail = ctx.PATH_HISTORY + QString::number(smallId) + QStringLiteral(".mdb");
    buildDetail(smallDetail, smallId, smallRows, 0);

    {
        frmInviaFailed details;
        // The timed span covers showing the window, repainting the grid and handling the queued
        // events until the first rows are drawn.
        details.IdHistory = id;
        QElapsedTimer t;
        t.start();
        details.show();
        details.grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        bench::report("details_open_ms", t.nsecsElapsed() / 1e6, "ms");
        // A shown row count that differs from rows is reported on stderr.
        if (details.model()->rowCount() != rows)
            std::fprintf(stderr, "details: %d rows shown of %lld\n", details.model()->rowCount(), rows);
        details.hide();
    }
    {
        frmMaps map;
        map.IdHistory = double(id);
        QImage picture = MapPainter::worldMap();
        QElapsedTimer t;
        t.start();
        map.SetMapPoints(picture, double(id));
        bench::report("map_draw_ms", t.nsecsElapsed() / 1e6, "ms");
        // The located-reader count is printed next to the time, so a fast draw that placed no
        // points shows up.
        bench::report("map_located_reads", map.nDestGeoLocalizzati, "reads");
    }
    {
        ReportLayout::File layouts;
        QString error;
        if (!ReportLayout::load(platform::Paths::programFolder() + QStringLiteral("Report4.xml"), &layouts, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const ReportLayout::Report* layout = layouts.find(QStringLiteral("Report Analitico ENG"));
        double smallPeak = 0, peak = 0;
        // The small report runs first. Only its peak memory is kept, for comparison with the full
        // report's.
        pdfRun(*layout, statsFile, smallDetail, smallId, dir + QStringLiteral("small.pdf"), &smallPeak);
        const double seconds = pdfRun(*layout, statsFile, detail, id, dir + QStringLiteral("report.pdf"), &peak);
        bench::report("report_pdf_s", seconds, "s");
        bench::report("report_rss_mb", peak, "MB");
        bench::report("report_rss_small_mb", smallPeak, "MB");
        bench::report("report_pdf_size_mb", QFileInfo(dir + QStringLiteral("report.pdf")).size() / 1048576.0, "MB");
    }
    {
        testsupport::HttpFixture http;
        // Every request gets the same answer, so each geolocated reader receives the same place.
        http.setDefaultAnswer(testsupport::HttpAnswer::ok(
            "<Response><country_code>IT</country_code><country_name>Italy</country_name><region>52</region>"
            "<region_name>Toscana</region_name><city>Pisa</city><postal_code>56100</postal_code>"
            "<latitude>43.7167</latitude><longitude>10.4</longitude></Response>"));
        platform::HttpSession client;
        IpGeolocation::Pass pass(client, http.baseUrl());
        QElapsedTimer t;
        t.start();
        // The pass runs over the large detail file, whose first geoRows readers have an address
        // and no coordinates.
        const IpGeolocation::PassResult r = pass.run(detail);
        const double s = t.nsecsElapsed() / 1e9;
        // The s > 0 test keeps a pass too short to measure from dividing by zero.
        bench::report("geolocate_rows_per_s", s > 0 ? double(r.located) / s : 0, "rows/s");
        if (r.located != geoRows)
            std::fprintf(stderr, "geolocation: %lld located of %lld (%s)\n", r.located, geoRows, qPrintable(r.error));
    }
    // The last handle is released before the connection is closed by name, as buildDetail does.
    stats = QSqlDatabase();
    Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
    return 0;
}
