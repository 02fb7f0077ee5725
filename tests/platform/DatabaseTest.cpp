#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::Database;
using platform::DatabaseError;
using platform::Transaction;
using testsupport::TestEnvironment;

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = TestEnvironment::scratchFolder() + QStringLiteral("/t.db");
        db = Database::open(file, QStringLiteral("t"));
        Database::exec(db,
                       QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT COLLATE NOCASE)"));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        Database::close(QStringLiteral("t"));
    }
    QString file;
    QSqlDatabase db;
};

} // namespace

TEST_F(DatabaseTest, OpensWithWalAndBusyTimeout)
{
    // Connections open in WAL mode with a 5000 ms busy time-out and synchronous level 1, which
    // SQLite calls NORMAL.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA synchronous")).toInt(), 1);
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        // tx leaves scope without commit, so the insert is undone and the count below is 0.
        Transaction tx(db);
        // The quote in the value shows it is bound, not pasted into the statement text.
        Database::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QStringLiteral("a'b")});
    }
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    {
        Transaction tx(db);
        Database::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QStringLiteral("a'b")});
        tx.commit();
    }
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT v FROM t")).toString(), QStringLiteral("a'b"));
}

TEST_F(DatabaseTest, ErrorNamesFileStatementAndMessage)
{
    try {
        Database::exec(db, QStringLiteral("SELECT nope FROM t"));
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // The error keeps the path of the file, the failing statement and SQLite's message, and
        // text() includes the path.
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.statement(), QStringLiteral("SELECT nope FROM t"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("nope")));
        EXPECT_TRUE(e.text().contains(file));
    }
}

TEST_F(DatabaseTest, ListsTablesAndColumns)
{
    EXPECT_EQ(Database::tables(db), QStringList{QStringLiteral("t")});
    EXPECT_EQ(Database::columns(db, QStringLiteral("t")), (QStringList{QStringLiteral("id"), QStringLiteral("v")}));
    // hasColumn ignores case, so "V" finds column v.
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("t"), QStringLiteral("V")));
    EXPECT_FALSE(Database::hasColumn(db, QStringLiteral("t"), QStringLiteral("w")));
}

TEST_F(DatabaseTest, AttachAndVacuumInto)
{
    const QString other = TestEnvironment::scratchFolder() + QStringLiteral("/o.db");
    {
        // The handle's scope ends before Database::close("o"), so no copy of the connection is
        // still held when it is closed.
        QSqlDatabase o = Database::open(other, QStringLiteral("o"));
        Database::exec(o, QStringLiteral("CREATE TABLE x (e TEXT)"));
        Database::exec(o, QStringLiteral("INSERT INTO x VALUES ('q@x.it')"));
    }
    Database::close(QStringLiteral("o"));
    // Attached under the alias src, the other file's tables are reached as src.x from db until
    // detach.
    Database::attach(db, other, QStringLiteral("src"));
    Database::exec(db, QStringLiteral("INSERT INTO t (v) SELECT e FROM src.x"));
    Database::detach(db, QStringLiteral("src"));
    const QString copy = TestEnvironment::scratchFolder() + QStringLiteral("/copy.db");
    // VACUUM INTO writes a compacted copy, which openExisting then reads back.
    Database::vacuumInto(db, copy);
    QSqlDatabase c = Database::openExisting(copy, QStringLiteral("c"));
    EXPECT_EQ(Database::scalar(c, QStringLiteral("SELECT v FROM t")).toString(), QStringLiteral("q@x.it"));
    c = QSqlDatabase();
    Database::close(QStringLiteral("c"));
}

// Files made here get the larger pages; a file made with 4 KiB pages keeps
// them until its compacted copy is written.
TEST(Database, NewFilesAndCompactedCopiesGetThePageSize)
{
    const QString made = TestEnvironment::scratchFolder() + QStringLiteral("/made.db");
    {
        QSqlDatabase db = Database::open(made, QStringLiteral("made"));
        Database::exec(db, QStringLiteral("CREATE TABLE t (v TEXT)"));
        EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA page_size")).toInt(), Database::PageSize);
    }
    Database::close(QStringLiteral("made"));

    const QString old = TestEnvironment::scratchFolder() + QStringLiteral("/old.db");
    {
        // Opened with the plain QSQLITE driver, bypassing Database::open, so a page size of 4096
        // set before the first table takes effect.
        QSqlDatabase o = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        o.setDatabaseName(old);
        ASSERT_TRUE(o.open());
        Database::exec(o, QStringLiteral("PRAGMA page_size = 4096"));
        Database::exec(o, QStringLiteral("CREATE TABLE t (v TEXT)"));
        Database::exec(o, QStringLiteral("INSERT INTO t VALUES ('kept')"));
        o.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    const QString copy = TestEnvironment::scratchFolder() + QStringLiteral("/old-copy.db");
    {
        QSqlDatabase db = Database::openExisting(old, QStringLiteral("old"));
        EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA page_size")).toInt(), 4096);
        EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT v FROM t")).toString(), QStringLiteral("kept"));
        // The copy is written from the 4096-byte file, yet it must come out with
        // Database::PageSize and the same row.
        Database::vacuumInto(db, copy);
    }
    Database::close(QStringLiteral("old"));
    {
        QSqlDatabase c = Database::openExisting(copy, QStringLiteral("c"));
        EXPECT_EQ(Database::scalar(c, QStringLiteral("PRAGMA page_size")).toInt(), Database::PageSize);
        EXPECT_EQ(Database::scalar(c, QStringLiteral("SELECT v FROM t")).toString(), QStringLiteral("kept"));
    }
    Database::close(QStringLiteral("c"));
}

TEST(Database, OpenExistingRefusesMissingAndForeignFiles)
{
    const QString missing = TestEnvironment::scratchFolder() + QStringLiteral("/missing.db");
    EXPECT_THROW(Database::openExisting(missing, QStringLiteral("m")), DatabaseError);
    // A failed openExisting must not leave an empty database file behind.
    EXPECT_FALSE(QFile::exists(missing));
    const QString text = TestEnvironment::scratchFolder() + QStringLiteral("/text.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' carry no SQLite header, so the file is refused as not a database.
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(Database::openExisting(text, QStringLiteral("m")), DatabaseError);
}
