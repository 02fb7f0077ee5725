// Figures of the SMS side: the registration of a campaign to --rows N
// selected recipients (default 100,000) of a list, then the sender sending
// --send M of its messages (default 5,000) to a fake gateway on 127.0.0.1
// that answers at once, and the memory the registration takes at a tenth of
// the rows and at all of them (it should not grow with the rows). The last
// figure is the fake gateway alone: the ceiling of the send figure here.
// Prints "name value unit" lines.
#include "bench/BenchSupport.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsRegistration.h"
#include "main/sms/SmsSchema.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "smssender/CampaignSender.h"
#include "tests/fixtures/HttpFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using platform::Database;

namespace {

// A list of rows recipients in groups 1 to 10, all selected, each with its
// own mobile number, names and a date; a tenth more rows unselected.
void fillList(const QSqlDatabase& db, qint64 rows)
{
    platform::Transaction tx(db);
    sqlite3* h = Database::handle(db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO tb_destinatari (id_grp, sel, email, nom, cog, cell, data1) VALUES (?, ?, ?, ?, ?, ?,"
        " '2026-05-01')",
        -1, &stmt, nullptr);
    for (qint64 i = 0; i < rows + rows / 10; ++i) {
        const QByteArray email = "user" + QByteArray::number(i) + "@example.org";
        const QByteArray name = "Name" + QByteArray::number(i);
        const QByteArray cell = "+39 333 " + QByteArray::number(1000000 + i);
        sqlite3_bind_int64(stmt, 1, 1 + i % 10);
        sqlite3_bind_int(stmt, 2, i < rows ? 1 : 0);
        sqlite3_bind_text(stmt, 3, email.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, "Rossi", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, cell.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    tx.commit();
}

SmsRegistration::Input input()
{
    SmsRegistration::Input in;
    in.text = QStringLiteral("Ciao :::nom::: :::cog:::, la tua offerta scade il :::data1:::.");
    in.username = QStringLiteral("bench");
    in.password = QStringLiteral("bench-password");
    in.senderName = QStringLiteral("Shop");
    in.plannedStart = QDateTime::currentDateTime();
    return in;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 rows = bench::argument(args, QStringLiteral("--rows"), 100000);
    const qint64 toSend = bench::argument(args, QStringLiteral("--send"), 5000);

    QTemporaryDir dir;
    qputenv("POSTMIRE_DOCUMENTS", dir.filePath(QStringLiteral("docs")).toLocal8Bit());
    qputenv("POSTMIRE_CONFIG", dir.filePath(QStringLiteral("config")).toLocal8Bit());

    // Memory at a tenth of the rows, then at all of them, each on a list of its own.
    double rssSmall = 0;
    double rssLarge = 0;
    qint64 campaign = 0;
    QSqlDatabase history = Database::open(dir.filePath(QStringLiteral("pmr_historysms.mdb")), QStringLiteral("h"));
    SmsSchema::createHistory(history);
    for (const qint64 n : {rows / 10, rows}) {
        const QString name = QStringLiteral("list%1").arg(n);
        QSqlDatabase list = Database::open(dir.filePath(name + QStringLiteral(".mdb")), name);
        ListDatabaseSchema::create(list);
        fillList(list, n);
        QElapsedTimer t;
        t.start();
        const SmsRegistration::Result r = SmsRegistration::run(list, history, input());
        const double ms = static_cast<double>(t.elapsed());
        if (r.campaignId == 0 || r.messages != n) {
            std::fprintf(stderr, "registration failed: %s\n", qPrintable(r.error));
            return 1;
        }
        if (n == rows) {
            bench::report("sms_register_ms", ms, "ms");
            rssLarge = bench::rssMb();
            campaign = r.campaignId;
        } else {
            rssSmall = bench::rssMb();
        }
        list = QSqlDatabase();
        Database::close(name);
    }
    bench::report("sms_rss_mb", rssLarge, "MB");
    bench::report("sms_rss_tenth_mb", rssSmall, "MB");

    // Only the first --send messages are left to send.
    Database::exec(history,
                   QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_INVIATO = 1 WHERE SMS02_ID_SMS01 = ? AND SMS02_ID >"
                                  " (SELECT min(SMS02_ID) FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?) + ?"),
                   {campaign, campaign, toSend - 1});
    QSqlDatabase accounts = Database::open(dir.filePath(QStringLiteral("pmr_accsms.mdb")), QStringLiteral("a"));
    SmsSchema::createAccounts(accounts);
    testsupport::HttpFixture gateway;
    gateway.answer(SmsGateway::RequestPath, testsupport::HttpAnswer::ok("status=success&remaining_sms=1000000"));
    platform::HttpSession http;
    const SmsGateway client(http, gateway.baseUrl());
    CampaignSender::Services s;
    s.history = history;
    s.accounts = accounts;
    s.gateway = &client;
    s.languageCode = [] { return QStringLiteral("ENG"); };
    CampaignSender sender(s, campaign);
    QString error;
    if (sender.load(&error) != CampaignSender::Load::Ready) {
        std::fprintf(stderr, "sender: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    sender.begin();
    while (sender.step()) {
    }
    const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
    bench::report("sms_send_per_s", static_cast<double>(sender.sent()) / seconds, "messages/s");
    bench::report("sms_sent", static_cast<double>(sender.sent()), "messages");
    {
        SmsGateway::Message m;
        m.username = QStringLiteral("u");
        m.password = QStringLiteral("p");
        m.recipient = QStringLiteral("39333");
        m.text = QStringLiteral("hello");
        QElapsedTimer g;
        g.start();
        for (int i = 0; i < 1000; ++i)
            client.send(m);
        bench::report("sms_fake_gateway_per_s", 1000000.0 / static_cast<double>(g.elapsed()), "requests/s");
    }
    return 0;
}
