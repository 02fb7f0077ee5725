/*
 * Gives each export test a new list database. SetUp clears the list-cleaning hooks, opens
 * pmr_data.mdb in the scratch folder under the connection name list, and creates the schema.
 * TearDown clears the hooks again, then drops the fixture's handle before closing the connection.
 * The helpers insert into tb_destinatari, read ids and counts back through Database::exec and
 * Database::scalar, and read or encode file bytes for comparisons.
 */
#include "tests/main/export/ListFixture.h"

#include "main/export/ListCleaningHooks.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

using platform::Database;

void ListFixture::SetUp()
{
    ListCleaningHooks::reset();
    file = scratch(QStringLiteral("pmr_data.mdb"));
    db = Database::open(file, QStringLiteral("list"));
    ListDatabaseSchema::create(db);
}

void ListFixture::TearDown()
{
    ListCleaningHooks::reset();
    // Releasing the fixture's copy of the connection first means no handle here is still held when
    // Database::close runs on list.
    db = QSqlDatabase();
    Database::close(QStringLiteral("list"));
}

QString ListFixture::scratch(const QString& name) const
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

qint64 ListFixture::addRow(qint64 group, const QVariantMap& values)
{
    QStringList cols{QStringLiteral("id_grp")};
    QStringList marks{QStringLiteral("?")};
    QVariantList binds{group};
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    QSqlQuery q = Database::exec(
        db, QStringLiteral("INSERT INTO tb_destinatari (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
        binds);
    return q.lastInsertId().toLongLong();
}

qint64 ListFixture::addEmail(qint64 group, const QVariant& email)
{
    return addRow(group, {{QStringLiteral("email"), email}});
}

QList<qint64> ListFixture::idsOf(const QString& column, const QVariant& value) const
{
    QList<qint64> ids;
    QSqlQuery q =
        value.isNull()
            ? Database::exec(db,
                             QStringLiteral("SELECT id FROM tb_destinatari WHERE %1 IS NULL ORDER BY id").arg(column))
            : Database::exec(
                  db,
                  QStringLiteral("SELECT id FROM tb_destinatari WHERE %1 = ? COLLATE NOCASE ORDER BY id").arg(column),
                  {value});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<qint64> ListFixture::allIds() const
{
    QList<qint64> ids;
    QSqlQuery q = Database::exec(db, QStringLiteral("SELECT id FROM tb_destinatari ORDER BY id"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

qint64 ListFixture::count(const QString& where) const
{
    // The where text is spliced into the SQL as written. The default "1" counts every row.
    return Database::scalar(db, QStringLiteral("SELECT COUNT(*) FROM tb_destinatari WHERE %1").arg(where)).toLongLong();
}

QByteArray ListFixture::readBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, not as a failure.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray ListFixture::utf16(const QString& text, bool bom)
{
    return platform::TextFile::encodeUtf16(text, bom);
}
