/*
 * Gives each history test a fresh context whose import, history and list-database paths all point
 * into the scratch folder. SetUp opens the send-statistics and list databases and creates their
 * schemas, and TearDown closes the named connections. Tests insert mailings into tb_invii with
 * addMailing and use the returned id to build that mailing's own detail database through
 * addDetails. They read the detail database back with detailValue, or count list rows with
 * listCount. detailPath derives a mailing's detail file from the history folder and the id through
 * ConfirmedActions, so the tests locate detail files by that same rule.
 */
#pragma once

#include "main/frame/ConfirmedActions.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "main/send/HistorySchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

// The send-statistics and list databases open under their shared connection
// names, the history folder beside them, and helpers that write mailings
// and detail rows as the send engine leaves them.
class HistoryFixture : public ::testing::Test
{
public:
    // Values for one tb_invii row; the defaults describe a finished mailing with zero counts, and
    // addMailing writes an empty end date or end time as NULL.
    struct Mailing
    {
        // Written to email_daspedire, email_inviate, email_fallite, email_rimaste and email_lette
        // in that order; addMailing does not require sent, failed and left to add up to total.
        qint64 total = 0, sent = 0, failed = 0, left = 0, read = 0;
        double size = 0;
        QString start = QStringLiteral("2024-03-01"), startTime = QStringLiteral("10:00:00");
        QString end = QStringLiteral("2024-03-01"), endTime = QStringLiteral("10:01:00");
        QString subject = QStringLiteral("Offerta");
        QString sender = QStringLiteral("news@example.org");
    };

    // One CN03_DETAIL row; the defaulted constructor lets a brace list give only an email, as in
    // {QStringLiteral("x")}, which yields a delivered, unread row with no error, address or
    // position.
    struct Detail
    {
        Detail(const QString& email_, bool failed_ = false, const QString& error_ = {}, bool read_ = false,
               const QString& ip_ = {}, const QVariant& ltd_ = {}, const QVariant& lng_ = {})
            : email(email_), failed(failed_), error(error_), read(read_), ip(ip_), ltd(ltd_), lng(lng_)
        {
        }
        QString email;
        bool failed = false;
        QString error;
        bool read = false;
        QString ip;
        // Kept as QVariant so a default-constructed value is bound as NULL; the map test relies on
        // this for a row that has a latitude but no longitude.
        QVariant ltd, lng;
    };

protected:
    // Every path set in SetUp and every database file the fixture writes is built from this
    // folder.
    QString dir = testsupport::TestEnvironment::scratchFolder();
    QSqlDatabase stats;
    QSqlDatabase list;

    void SetUp() override
    {
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        // Ends with a slash because callers append file names directly, as the report tests do
        // with Report4.xml.
        c.PATH_FILEIMP = dir + QLatin1Char('/');
        c.PATH_HISTORY = dir + QStringLiteral("/History/");
        c.PATH_DATABASE = dir + QStringLiteral("/list.mdb");
        // Created up front so addDetails can place detail databases inside it.
        QDir().mkpath(c.PATH_HISTORY);
        stats = platform::Database::open(dir + QStringLiteral("/pmr_historystats.mdb"),
                                         QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
        HistorySchema::createStats(stats);
        // Opened at PATH_DATABASE, so the context path and this connection name the same file.
        list = platform::Database::open(c.PATH_DATABASE, QString::fromLatin1(PostmireContext::CONN_DATA));
        ListDatabaseSchema::create(list);
    }
    void TearDown() override
    {
        // The fixture's own handles are released before the close calls, so no copy of a
        // connection outlives its close.
        stats = QSqlDatabase();
        list = QSqlDatabase();
        // CONN_HISTORYDETAIL is closed as well, although SetUp never opens it, so a connection
        // opened under that name during the test is also closed.
        for (const char* n :
             {PostmireContext::CONN_HISTORYSTATS, PostmireContext::CONN_DATA, PostmireContext::CONN_HISTORYDETAIL})
            platform::Database::close(QString::fromLatin1(n));
        PostmireContext::reset();
    }

    // Inserts one row with a fixed account name, body and chiaveRND and returns the new id; the
    // window tests expect later inserts to get larger ids, which they use to order mailings newest
    // first.
    qint64 addMailing(const Mailing& m)
    {
        QSqlQuery q = platform::Database::exec(
            stats,
            QStringLiteral("INSERT INTO tb_invii (acc_nome, acc_email, data_ini, ora_ini, data_end, ora_end,"
                           " email_daspedire, email_inviate, email_fallite, email_rimaste, email_lette, pmz_subject,"
                           " pmz_body, pmz_totsize, chiaveRND) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Ufficio"), m.sender, m.start, m.startTime, m.end.isEmpty() ? QVariant() : QVariant(m.end),
             m.endTime.isEmpty() ? QVariant() : QVariant(m.endTime), m.total, m.sent, m.failed, m.left, m.read,
             m.subject, QStringLiteral("<p>Ciao</p>"), m.size, QStringLiteral("12345678")});
        // An invalid lastInsertId turns into 0 here.
        return q.lastInsertId().toLongLong();
    }

    QString detailPath(qint64 id) const
    {
        return ConfirmedActions::detailDatabasePath(PostmireContext::instance().PATH_HISTORY, id);
    }

    // Makes the mailing's detail database with these rows.
    void addDetails(qint64 id, const QList<Detail>& rows)
    {
        // A private connection name keeps this writer separate from the named connections that
        // TearDown closes.
        const QString conn = QStringLiteral("fixture-detail");
        {
            // The inner block ends the handle and the transaction before the connection is closed
            // below.
            QSqlDatabase d = platform::Database::open(detailPath(id), conn);
            HistorySchema::createDetail(d);
            platform::Transaction tx(d);
            // Each row gets CN03_IDDEST 1, and CN03_ID is left to the database; the geolocation
            // test reads rows back by CN03_ID 1 to 6 in insertion order.
            for (const Detail& r : rows)
                platform::Database::exec(
                    d,
                    QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO, CN03_IDDEST, CN03_EMAIL, CN03_FALLITA,"
                                   " CN03_ERRORE, CN03_LETTA, CN03_IP, CN03_LTD, CN03_LNG) VALUES (?, 1, ?, ?, ?, ?, ?,"
                                   " ?, ?)"),
                    {id, r.email, r.failed ? 1 : 0, r.error.isEmpty() ? QVariant() : QVariant(r.error), r.read ? 1 : 0,
                     r.ip.isEmpty() ? QVariant() : QVariant(r.ip), r.ltd, r.lng});
            tx.commit();
        }
        platform::Database::close(conn);
    }

    // Opens the existing detail file under its own connection, runs one scalar query with the
    // bound values, and closes the connection before returning the value.
    QVariant detailValue(qint64 id, const QString& sql, const QVariantList& values = {})
    {
        const QString conn = QStringLiteral("fixture-read");
        QVariant v;
        {
            QSqlDatabase d = platform::Database::openExisting(detailPath(id), conn);
            v = platform::Database::scalar(d, sql, values);
        }
        platform::Database::close(conn);
        return v;
    }

    // where is pasted into the SQL text as written, and values bind to its ? placeholders.
    qint64 listCount(const QString& where, const QVariantList& values = {})
    {
        return platform::Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE ") + where,
                                          values)
            .toLongLong();
    }
};
