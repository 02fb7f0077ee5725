/*
 * Opens three scratch databases (recipient list, SMS accounts and SMS history) under fixed
 * connection names and creates their schemas before each test, then closes them after it. The
 * helpers insert recipient rows into the list database and read single counts from any of the
 * three.
 */
#include "tests/main/sms/SmsFixture.h"

#include "main/frame/ListDatabaseSchema.h"
#include "main/sms/SmsSchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlQuery>

using platform::Database;

void SmsFixture::SetUp()
{
    QDir().mkpath(platform::Paths::dataFolder());
    list = Database::open(scratch(QStringLiteral("pmr_data.mdb")), QStringLiteral("list"));
    ListDatabaseSchema::create(list);
    accounts = Database::open(scratch(QStringLiteral("pmr_accsms.mdb")), QStringLiteral("accsms"));
    SmsSchema::createAccounts(accounts);
    history = Database::open(scratch(QStringLiteral("pmr_historysms.mdb")), QStringLiteral("historysms"));
    SmsSchema::createHistory(history);
}

void SmsFixture::TearDown()
{
    // Releasing the fixture's QSqlDatabase handles first leaves no copy of a connection in use
    // when Database::close closes it by name.
    list = accounts = history = QSqlDatabase();
    for (const char* c : {"list", "accsms", "historysms"})
        Database::close(QString::fromLatin1(c));
}

QString SmsFixture::scratch(const QString& name) const
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

qint64 SmsFixture::addRecipient(qint64 group, const QString& cell, const QVariantMap& values, bool selected)
{
    QStringList cols{QStringLiteral("id_grp"), QStringLiteral("sel"), QStringLiteral("cell")};
    // A null cell is bound as a null QVariant, so the column is stored as NULL; an empty but
    // non-null string stays an empty string.
    QVariantList binds{group, selected ? 1 : 0, cell.isNull() ? QVariant() : QVariant(cell)};
    // Extra columns follow in QVariantMap's key order, each value appended next to its name so the
    // two lists stay aligned.
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        binds << it.value();
    }
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // One placeholder per column: with two extra values a and b this gives "INSERT INTO
    // tb_destinatari (id_grp,sel,cell,a,b) VALUES (?,?,?,?,?)".
    QSqlQuery q = Database::exec(
        list, QStringLiteral("INSERT INTO tb_destinatari (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
        binds);
    return q.lastInsertId().toLongLong();
}

qint64 SmsFixture::count(const QSqlDatabase& db, const QString& sql, const QVariantList& values) const
{
    // Reads the first column of the first row as a 64-bit integer.
    return Database::scalar(db, sql, values).toLongLong();
}
