// Figures of the send engine: a personalised mailing to --send N recipients
// (default 100,000) of a list of --rows M rows (default 1,000,000), sent to a
// local aiosmtpd sink that discards what it receives. The pause between two
// batches is set to 0 so the run is short; the figures do not depend on it.
// Prints "name value unit" lines.
#include "bench/BenchSupport.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/send/HistorySchema.h"
#include "main/send/MailingStart.h"
#include "main/send/MessageLoader.h"
#include "main/send/SendEngine.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "platform/SmtpComponent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>

using platform::Database;

namespace {

// Returns user plus system CPU time of the whole process, all threads included, in milliseconds.
// Seconds and microseconds are converted separately and summed.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Counts only the calling thread's CPU time, which isolates the main thread from the other threads
// that cpuMs includes.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Listening on port 0 makes the system pick a free port. The server closes when s goes out of
// scope, leaving the number for the sink.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Returns false at the first insert that does not finish, and true only if the final COMMIT
// succeeds.
bool buildList(const QSqlDatabase& db, qint64 rows, qint64 selected)
{
    sqlite3* h = Database::handle(db);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO tb_destinatari (id_grp, sel, email, nom, rgs, loc) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    // With 1,000,000 rows and 100,000 to select, step is 10, so rows 0, 10, 20... get sel 1. The i
    // / step < selected test caps the count: with 25 rows and 10 selected, step 2 stops at row 18
    // and row 20 stays unselected.
    const qint64 step = qMax<qint64>(1, rows / qMax<qint64>(1, selected));
    for (qint64 i = 0; i < rows; ++i) {
        const QByteArray email = "user" + QByteArray::number(i) + "@example.org";
        const QByteArray nom = "Nome" + QByteArray::number(i);
        sqlite3_bind_int64(st, 1, 1 + i % 50);
        sqlite3_bind_int(st, 2, (i % step == 0 && i / step < selected) ? 1 : 0);
        sqlite3_bind_text(st, 3, email.constData(), int(email.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, nom.constData(), int(nom.size()), SQLITE_TRANSIENT);
        // The literals live for the whole program, so SQLITE_STATIC skips the copy that the
        // temporary byte arrays need.
        sqlite3_bind_text(st, 5, "Ditta", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "Roma", -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            return false;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 rows = 1000000, send = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--rows"))
            rows = args[i + 1].toLongLong();
        else if (args[i] == QStringLiteral("--send"))
            send = args[i + 1].toLongLong();
    }
    QTemporaryDir tmp;
    qputenv("POSTMIRE_DOCUMENTS", tmp.path().toUtf8());
    qputenv("POSTMIRE_CONFIG", (tmp.path() + QStringLiteral("/config")).toUtf8());

    QSqlDatabase list = Database::open(tmp.path() + QStringLiteral("/list.mdb"), QStringLiteral("bench-list"));
    ListDatabaseSchema::create(list);
    if (!buildList(list, rows, send)) {
        std::fprintf(stderr, "cannot build the list\n");
        return 1;
    }
    QSqlDatabase stats = Database::open(tmp.path() + QStringLiteral("/stats.mdb"), QStringLiteral("bench-stats"));
    HistorySchema::createStats(stats);

    QElapsedTimer t;
    t.start();
    // Timed alone. The count is later compared with what the engine reports as sent.
    const qint64 count = MailingStart::countSelected(list);
    bench::report("count_selected_ms", t.nsecsElapsed() / 1e6, "ms");

    // The sink: aiosmtpd discarding every message.
    const quint16 port = freePort();
    QProcess sink;
    sink.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-c"),
                QStringLiteral("aiosmtpd.handlers.Sink")});
    bool up = false;
    // Polls up to 100 times, each try waiting up to 100 ms to connect and then 100 ms more, which
    // is about 20 seconds at most.
    for (int i = 0; i < 100 && !up; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        up = s.waitForConnected(100);
        if (!up)
            QThread::msleep(100);
    }
    if (!up) {
        std::fprintf(stderr, "aiosmtpd did not start\n");
        return 1;
    }

    MessageFileWriter::Content c;
    // The :::nom:::, :::rgs::: and :::loc::: markers match columns that buildList fills for every
    // row.
    c.subject = QStringLiteral("Offerta per :::nom:::");
    c.body = QStringLiteral("<html><head><style>p{color:#333}</style></head><body><p>Gentile :::nom::: :::rgs:::,</p>"
                            "<p>abbiamo una proposta per la sede di :::loc:::.</p>%1</body></html>")
                 .arg(QString(40, u'x').repeated(50));
    const QString msgPath = tmp.path() + QStringLiteral("/m.pmzx");
    MessageFileWriter::write(msgPath, c);
    QString error;
    MessageLoader::Refusal refusal;
    // On failure loaded is empty and error is set. The ternary below then skips MailingStart and
    // reports that error.
    auto loaded = MessageLoader::load(msgPath, false, {}, &refusal, &error);
    SmtpComponent smtp;
    SendAccount a;
    a.id = 1;
    a.nome = QStringLiteral("Bench");
    a.email = QStringLiteral("bench@example.org");
    a.server = QStringLiteral("127.0.0.1");
    a.porta = port;
    MailingOptions o;
    o.pauseText = QStringLiteral("0.0");
    o.readCounter = true;
    auto m = loaded ? MailingStart::start(*loaded, a, o, smtp, list, stats, tmp.path() + QStringLiteral("/History"),
                                          QStringLiteral("http://127.0.0.1:9"), &error)
                    : std::nullopt;
    if (!m) {
        std::fprintf(stderr, "mailing not started: %s\n", qPrintable(error));
        return 1;
    }
    // The batch interval is zeroed on the started mailing too, besides the pause text.
    m->intervalMs = 0;
    SendEngine engine(smtp, *m, list, stats);
    double rss10k = 0;
    // Samples memory only when sent hits exactly 10,000; with fewer messages the figure stays 0.
    QObject::connect(&engine, &SendEngine::progress, [&](qint64 sent, qint64, qint64) {
        if (sent == 10000)
            rss10k = bench::rssMb();
    });
    QObject::connect(&engine, &SendEngine::finished, &app, &QCoreApplication::quit);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    const double main0 = threadCpuMs();
    engine.start();
    app.exec();
    // Both CPU figures are deltas from just before engine.start, so list building and loading are
    // excluded.
    const double cpu = cpuMs() - cpu0;
    const double mainCpu = threadCpuMs() - main0;
    const qint64 sent = engine.sent();
    // A shortfall is only printed; the exit code stays 0.
    if (sent != count)
        std::fprintf(stderr, "sent %lld of %lld\n", static_cast<long long>(sent), static_cast<long long>(count));
    // The engine's own CPU: its thread (batches, database, merge, tracking
    // image). The SMTP worker's share (MIME text, socket calls, the waits for
    // the server's replies) is printed apart, with the whole process.
    bench::report("send_cpu_per_msg_ms", sent ? mainCpu / double(sent) : 0.0, "ms");
    bench::report("send_cpu_per_msg_process_ms", sent ? cpu / double(sent) : 0.0, "ms");
    bench::report("send_rss_mb_10k", rss10k, "MB");
    // Taken after the run, whatever --send was, despite the 100k in the name.
    bench::report("send_rss_mb_100k", bench::rssMb(), "MB");
    std::fprintf(stderr, "messages %lld, wall %.1f s\n", static_cast<long long>(sent), wall.elapsed() / 1000.0);
    // Stops the sink and waits up to three seconds for it to exit.
    sink.terminate();
    sink.waitForFinished(3000);
    return 0;
}
