/*
 * Per-test fixture around a fresh list database. SetUp opens a new file in the scratch folder
 * under the connection name "list" and creates the schema, and TearDown drops the fixture's handle
 * before closing that connection. The helpers insert folders (tb_gruppi) and recipient rows
 * (tb_destinatari), count rows and read back one column, and write source files or encoded text
 * into the scratch folder.
 */
#include "tests/main/import/ImportFixture.h"

#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using platform::Database;

void ImportFixture::SetUp()
{
    file = scratch(QStringLiteral("pmr_data.mdb"));
    db = Database::open(file, QStringLiteral("list"));
    ListDatabaseSchema::create(db);
}

void ImportFixture::TearDown()
{
    // The fixture's copy of the connection is released first, so it no longer holds the "list"
    // connection when that is closed.
    db = QSqlDatabase();
    Database::close(QStringLiteral("list"));
}

// Columns come from the map's keys in QVariantMap order, which is sorted by key, with id_grp
// always first. Values are bound by position, but column names are pasted into the SQL text.
qint64 ImportFixture::addRow(qint64 group, const QVariantMap& values)
{
    QStringList cols{QStringLiteral("id_grp")};
    QStringList marks{QStringLiteral("?")};
    QVariantList binds{group};
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    // Returns the new row's id.
    return Database::exec(
               db, QStringLiteral("INSERT INTO tb_destinatari (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
               binds)
        .lastInsertId()
        .toLongLong();
}

qint64 ImportFixture::addGroup(const QString& name, qint64 parent)
{
    return Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"), {name, parent})
        .lastInsertId()
        .toLongLong();
}

qint64 ImportFixture::count(const QString& where, const QVariantList& values) const
{
    // The where text is appended unbound; the default "1" counts every row.
    return Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE ") + where, values)
        .toLongLong();
}

QStringList ImportFixture::column(const QString& name, qint64 group) const
{
    QStringList out;
    // Ordering by id returns values in insertion order.
    QSqlQuery q = Database::exec(
        db, QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id_grp = ? ORDER BY id").arg(name), {group});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString ImportFixture::scratch(const QString& name) const
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

QString ImportFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = scratch(name);
    QFile f(path);
    // A failed open only records a test failure; the path is still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

QByteArray ImportFixture::utf16(const QString& text)
{
    return platform::TextFile::encodeUtf16(text, true);
}

QByteArray ImportFixture::ansi(const QString& text)
{
    return platform::TextFile::encodeWindows1252(text);
}

// Tries two locations relative to the source directory and returns the first that is a file, or an
// empty string so callers can skip.
QString ImportFixture::sharedFixture(const QString& sub, const QString& name)
{
    // shared/ stands beside the project (a work tree one level deeper finds
    // it one folder further up).
    for (const char* up : {"/../shared/fixtures/", "/../../shared/fixtures/"}) {
        const QString path =
            QDir::cleanPath(QStringLiteral(POSTMIRE_SOURCE_DIR) + QString::fromLatin1(up) + sub + u'/' + name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
