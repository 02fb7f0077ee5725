// Mailbox processing at scale: a local POP3 mailbox of 5,000 messages (half
// returned mail in several servers' formats, half subscription and removal
// requests) against a list of N recipients (default 1,000,000), processed by
// the main window's subscription run and then its bounce run.
// Prints "mailbox_run_s <seconds> s" and "mailbox_rss_mb <peak MB> MB".
// Usage: bench_mailbox [--rows N] [--messages M]
#include "bench/BenchSupport.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccSubRem.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/listwindow/MailboxRunner.h"
#include "platform/Database.h"
#include "tests/fixtures/Pop3Server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using platform::Database;

namespace {

QString address(qint64 i)
{
    return QStringLiteral("r%1@example%2.com").arg(i).arg(i % 97);
}

// Runs inside one transaction, so SQLite commits once and not once per insert. The recipient rows
// use a single raw prepared statement that is rebound for each row, and every row is stored with
// sel 0.
void fillList(const QSqlDatabase& db, qint64 rows)
{
    sqlite3* h = Database::handle(db);
    platform::Transaction tx(db);
    // Groups 1 to 25 get parent 0, and groups 26 to 50 get parent g - 25. For example, group 26
    // hangs under group 1 and group 50 under group 25.
    for (int g = 1; g <= 50; ++g)
        Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"),
                       {QStringLiteral("Gruppo %1").arg(g), g > 25 ? g - 25 : 0});
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO tb_destinatari (id_grp, sel, email, rgs) VALUES (?, 0, ?, ?)", -1, &st, nullptr);
    for (qint64 i = 0; i < rows; ++i) {
        const QByteArray email = address(i).toUtf8();
        const QByteArray rgs = QByteArray("Azienda ") + QByteArray::number(i);
        // i % 51 cycles the group ids through 0 to 50. For example, row 52 goes to group 1 and row
        // 51 to group 0.
        sqlite3_bind_int64(st, 1, i % 51);
        // SQLITE_TRANSIENT makes SQLite copy the text, because email and rgs are destroyed at the
        // end of each iteration.
        sqlite3_bind_text(st, 2, email.constData(), static_cast<int>(email.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, rgs.constData(), static_cast<int>(rgs.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Resetting lets the same statement be stepped again with the next row's bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    tx.commit();
}

// Builds a multipart/report delivery status notice. The failed address appears in Final-Recipient
// and in the enclosed message's To. n makes the Message-Id and the MIME boundary unique per
// message.
QByteArray dsn(const QString& failed, int n)
{
    return QStringLiteral(
               "From: MAILER-DAEMON@mx.example.org (Mail Delivery System)\r\n"
               "To: ritorni@example.com\r\nSubject: Undelivered Mail Returned to Sender\r\n"
               "Auto-Submitted: auto-replied\r\nMessage-Id: <b%2@mx.example.org>\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/report; report-type=delivery-status; boundary=\"B%2\"\r\n\r\n"
               "--B%2\r\nContent-Type: text/plain\r\n\r\nI'm sorry to have to inform you that your message "
               "could not be delivered.\r\n\r\n--B%2\r\nContent-Type: message/delivery-status\r\n\r\n"
               "Reporting-MTA: dns; mx.example.org\r\n\r\nFinal-Recipient: rfc822; %1\r\nAction: failed\r\n"
               "Status: 5.1.1\r\n\r\n--B%2\r\nContent-Type: message/rfc822\r\n\r\nFrom: ritorni@example.com\r\n"
               "To: %1\r\nSubject: Newsletter\r\n\r\nTesto.\r\n\r\n--B%2--\r\n")
        .arg(failed)
        .arg(n)
        .toUtf8();
}

// Builds a plain-text failure notice that names the failed address both in an X-Failed-Recipients
// header and indented in the body.
QByteArray exim(const QString& failed, int n)
{
    return QStringLiteral("From: Mail Delivery System <Mailer-Daemon@mx.example.net>\r\nTo: ritorni@example.com\r\n"
                          "Subject: Mail delivery failed: returning message to sender\r\nMessage-Id: <e%2@mx>\r\n"
                          "X-Failed-Recipients: %1\r\nAuto-Submitted: auto-replied\r\n\r\n"
                          "This message was created automatically by mail delivery software.\r\n\r\n  %1\r\n"
                          "    550 5.1.1 User unknown\r\n")
        .arg(failed)
        .arg(n)
        .toUtf8();
}

// Builds a failure notice whose only mention of the address is in the body, in angle brackets
// followed by a colon; no header names it.
QByteArray qmail(const QString& failed, int n)
{
    return QStringLiteral("From: MAILER-DAEMON@mx.example.it\r\nTo: ritorni@example.com\r\nSubject: failure notice\r\n"
                          "Message-Id: <q%2@mx>\r\n\r\nHi. This is the qmail-send program at mx.example.it.\r\n"
                          "I'm afraid I wasn't able to deliver your message to the following addresses.\r\n\r\n"
                          "<%1>:\r\nSorry, no mailbox here by that name. (#5.1.1)\r\n")
        .arg(failed)
        .arg(n)
        .toUtf8();
}

// The two-argument arg fills %1 and %2 in one pass, so a '%' inside the sender's address is never
// taken as a placeholder. The following arg(n) then fills %3.
QByteArray request(const QString& from, const char* subject, int n)
{
    return QStringLiteral(
               "From: %1\r\nTo: liste@example.com\r\nSubject: %2\r\nMessage-ID: <m%3@client>\r\n\r\nPlease.\r\n")
        .arg(from, QString::fromLatin1(subject))
        .arg(n)
        .toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 rows = 1000000;
    int messages = 5000;
    const QStringList args = app.arguments();
    // Stops one short of the end so args[i + 1] always exists. A flag given last without a value
    // is ignored, and a non-numeric value becomes 0.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--rows"))
            rows = args[i + 1].toLongLong();
        if (args[i] == QStringLiteral("--messages"))
            messages = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    qputenv("POSTMIRE_DOCUMENTS", (dir.path() + QStringLiteral("/docs")).toUtf8());
    qputenv("POSTMIRE_CONFIG", (dir.path() + QStringLiteral("/config")).toUtf8());
    const QString accFile = dir.path() + QStringLiteral("/pmr_account.mdb");
    const QString listFile = dir.path() + QStringLiteral("/pmr_data.mdb");

    // The fixture serves the mailbox on a local port; without it there is nothing to measure.
    testsupport::Pop3Server pop;
    if (!pop.isRunning()) {
        std::fprintf(stderr, "POP3 server: %s\n", qPrintable(pop.error()));
        return 1;
    }
    {
        // These setup connections live only in this block. They are closed before MailboxRunner
        // opens the same two files.
        QSqlDatabase list = Database::open(listFile, QStringLiteral("setup_list"));
        ListDatabaseSchema::create(list);
        fillList(list, rows);
        QSqlDatabase acc = Database::open(accFile, QStringLiteral("setup_acc"));
        AccountSchema::create(acc);
        {
            cAccSubRem s;
            s.setAccountConnection(acc);
            // NewRecord supplies the id that SaveRecord then fills in.
            const qint64 sid = s.NewRecord();
            s.SaveRecord(sid, QStringLiteral("liste@example.com"), pop.host(), pop.port(), pop.user(), pop.password(),
                         0, MailboxChoices::DeleteProcessed, MailboxChoices::MoveToBlockList, 0, true, true, -3);
            cAccBounce b;
            b.setAccountConnection(acc);
            const qint64 bid = b.NewRecord();
            b.SaveRecord(bid, true, QStringLiteral("ritorni@example.com"), pop.host(), pop.port(), pop.user(),
                         pop.password(), 0, MailboxChoices::MoveToRecycleBin, 0, true, true);
        }
        Database::exec(acc, QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 1"));
        Database::exec(acc, QStringLiteral("UPDATE BC01_BOUNCE_IMP SET TestState = 1"));
        // The handles are released before closing by name, so no copy of the connection is still
        // alive when it is removed.
        list = QSqlDatabase();
        acc = QSqlDatabase();
        Database::close(QStringLiteral("setup_list"));
        Database::close(QStringLiteral("setup_acc"));
    }
    QList<QByteArray> mail;
    // Spreads the messages evenly over the list. With 1,000,000 rows and 5,000 messages the step
    // is 200. qMax keeps it at least 1 when messages is 0 or exceeds rows.
    const qint64 step = qMax<qint64>(1, rows / qMax(1, messages));
    for (int i = 0; i < messages; ++i) {
        const QString existing = address((static_cast<qint64>(i) * step + 13) % qMax<qint64>(1, rows));
        if (i % 2 == 0) {
            // Even messages are bounces that rotate through the three formats: i = 0 is dsn, 2 is
            // exim, 4 is qmail, 6 is dsn again.
            switch ((i / 2) % 3) {
            case 0:
                mail << dsn(existing, i);
                break;
            case 1:
                mail << exim(existing, i);
                break;
            default:
                mail << qmail(existing, i);
                break;
            }
        } else if (i % 4 == 1) {
            mail << request(QStringLiteral("new%1@example.org").arg(i), "SUBSCRIBE", i);
        } else {
            mail << request(existing, "REMOVE", i);
        }
    }
    pop.addMessages(mail);

    MailboxRunner runner(accFile, listFile);
    QList<MailboxRunReport> reports;
    // The runner is the context object, so the lambda is disconnected if the runner goes away
    // before reports does.
    QObject::connect(&runner, &MailboxRunner::runFinished, &runner, [&](const MailboxRunReport& r) { reports << r; });
    QEventLoop loop;
    QObject::connect(&runner, &MailboxRunner::idle, &loop, &QEventLoop::quit);
    // The timer covers ControllaTutto plus the event loop until idle, that is, both runs together.
    QElapsedTimer timer;
    timer.start();
    runner.ControllaTutto();
    loop.exec();
    const double seconds = timer.elapsed() / 1000.0;

    // The details go to stderr, leaving stdout with only the two figure lines.
    for (const MailboxRunReport& r : reports)
        std::fprintf(stderr, "%s run: outcome %d, %g subscriptions, %g removals, %g messages%s%s\n",
                     r.kind == MailboxRunReport::Subscribe ? "subscription" : "bounce", static_cast<int>(r.outcome),
                     r.subscriptions, r.removals, r.messages, r.errors.isEmpty() ? "" : ", ",
                     qPrintable(r.errors.join(QStringLiteral("; "))));
    std::fprintf(stderr, "messages left in the mailbox: %d\n", pop.messageCount());
    std::printf("mailbox_run_s %.2f s\n", seconds);
    std::printf("mailbox_rss_mb %.1f MB\n", bench::peakRssMb());
    // Success needs exactly two reports, both Completed, taken in the order runFinished delivered
    // them.
    const bool ok = reports.size() == 2 && reports[0].outcome == MailboxRunReport::Completed &&
                    reports[1].outcome == MailboxRunReport::Completed;
    return ok ? 0 : 1;
}
