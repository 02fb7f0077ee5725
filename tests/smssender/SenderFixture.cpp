/*
 * Sets up what the sender tests share. SetUp opens the accounts and history databases under named
 * connections in the data folder, creates their tables and names the fake gateway as the
 * "SmsGateway" host. It also gives every send a standing success answer. TearDown drops both
 * handles before closing those connections. The add helpers write the rows a sender reads, and
 * requestedRecipients reads back what the gateway received.
 */
#include "tests/smssender/SenderFixture.h"

#include "main/sms/SmsAccounts.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsSchema.h"
#include "main/sms/SmsSecret.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ServersIni.h"

#include <QDir>
#include <QSqlQuery>
#include <QUrlQuery>

using platform::Database;

void SenderFixture::SetUp()
{
    dataFolder = platform::Paths::dataFolder();
    QDir().mkpath(dataFolder);
    accounts = Database::open(dataFolder + QStringLiteral("pmr_accsms.mdb"), QStringLiteral("t_accsms"));
    SmsSchema::createAccounts(accounts);
    history = Database::open(dataFolder + QStringLiteral("pmr_historysms.mdb"), QStringLiteral("t_historysms"));
    SmsSchema::createHistory(history);
    platform::ServersIni::setHost(QStringLiteral("SmsGateway"), gateway.baseUrl());
    // A standing answer, so sends a test queues nothing for get success with 100 messages
    // remaining.
    gateway.answer(SmsGateway::RequestPath, testsupport::HttpAnswer::ok("status=success&remaining_sms=100"));
}

void SenderFixture::TearDown()
{
    // Both handles are released first, so neither connection is still held when it is closed.
    accounts = history = QSqlDatabase();
    Database::close(QStringLiteral("t_accsms"));
    Database::close(QStringLiteral("t_historysms"));
}

qint64 SenderFixture::addCampaign(const QStringList& numbers, int type)
{
    // The placeholders take the type, the sealed form of "gw-pass" and the number count stored as
    // SMS01_DAINVIARE, in that order.
    QSqlQuery c = Database::exec(
        history,
        QStringLiteral(
            "INSERT INTO SMS01_INVII (SMS01_DATAREG, SMS01_ORAREG, SMS01_DATAINI, SMS01_ORAINI,"
            " SMS01_SERVICESMS, SMS01_TIPOSMS, SMS01_NOMENUMERO, SMS01_USERNAME, SMS01_PASSWORD,"
            " SMS01_SENDERNAME, SMS01_SENDERNUM, SMS01_DAINVIARE)"
            " VALUES ('2026-01-01', '10:00:00', '2026-01-01', '10:00:00', 0, ?, 0, 'gw', ?, 'Shop', '+39', ?)"),
        {type, SmsSecret::seal(QStringLiteral("gw-pass")), numbers.size()});
    // The new campaign's id, which each message row points at through SMS02_ID_SMS01.
    const qint64 id = c.lastInsertId().toLongLong();
    for (qsizetype i = 0; i < numbers.size(); ++i)
        Database::exec(history,
                       QStringLiteral("INSERT INTO SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_DESTINATARIO, SMS02_TESTOSMS)"
                                      " VALUES (?, ?, ?)"),
                       {id, numbers[i], QStringLiteral("Message %1").arg(i + 1)});
    return id;
}

qint64 SenderFixture::addAccount(const QString& username, const QString& password)
{
    SmsAccounts a(accounts);
    SmsAccount row = a.create();
    row.username = username;
    row.password = password;
    a.save(row);
    return row.id;
}

qint64 SenderFixture::count(const QString& sql, const QVariantList& values) const
{
    return Database::scalar(history, sql, values).toLongLong();
}

QStringList SenderFixture::requestedRecipients() const
{
    QStringList out;
    for (const auto& r : gateway.requests()) {
        // Only the decoded recipients[0] item counts; a request without it, such as a credit
        // query, adds nothing.
        for (const auto& [k, v] : QUrlQuery(r.query).queryItems(QUrl::FullyDecoded))
            if (k == QLatin1String("recipients[0]"))
                out << v;
    }
    return out;
}

void SenderFixture::answerEverySend(const testsupport::HttpAnswer& answer)
{
    gateway.answer(SmsGateway::RequestPath, answer);
}
