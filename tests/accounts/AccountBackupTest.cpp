/*
 * Tests backing up, checking and restoring the account database while a connection to it stays
 * open throughout. Each test starts from a fresh file in the scratch folder created with the
 * account schema. addAccount writes a sender through cAccMitt, and names reads the account names
 * back in ID order. The parameterised cases hand check and restore files that are not account
 * backups; both must fail, and the live accounts must stay as they were.
 */
#include "accounts/AccountBackup.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccMitt.h"
#include "platform/Database.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

class AccountBackupTest : public ::testing::Test
{
protected:
    // The connection name backup_live must match the one TearDown closes.
    void SetUp() override
    {
        folder = TestEnvironment::scratchFolder() + QLatin1Char('/');
        accounts = folder + QStringLiteral("pmr_account.mdb");
        db = Database::open(accounts, QStringLiteral("backup_live"));
        AccountSchema::create(db);
    }
    void TearDown() override
    {
        // The fixture's copy of the handle is released before the named connection is closed, so
        // no handle still refers to it.
        db = QSqlDatabase();
        Database::close(QStringLiteral("backup_live"));
    }
    qint64 addAccount(const QString& name)
    {
        cAccMitt a;
        a.setAccountConnection(db);
        // NewRecord gives the ID and SaveRecord fills that record. For "uno" this stores SMTP port
        // 587 with authentication, user "uno", password "pw-uno" and security type 2.
        const qint64 id = a.NewRecord();
        a.SaveRecord(id, name, name + QStringLiteral("@example.it"), true, QStringLiteral("smtp.example.it"), 587, true,
                     name, QStringLiteral("pw-") + name, 2);
        return id;
    }
    QStringList names()
    {
        QStringList out;
        // Ordered by ID so the compared lists follow insertion order.
        QSqlQuery q = Database::exec(db, QStringLiteral("SELECT Nome FROM AC01_ACCOUNT ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString folder;
    QString accounts;
    QSqlDatabase db;
};

} // namespace

TEST_F(AccountBackupTest, ABackupRestoredLaterBringsBackItsAccountsWhileTheDatabaseStaysOpen)
{
    addAccount(QStringLiteral("uno"));
    addAccount(QStringLiteral("due"));
    const QString backup = folder + QStringLiteral("conti.bck-account");
    const AccountBackup::Result made = AccountBackup::backup(accounts, backup);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    // No -wal companion file may be left beside the backup: the backup has to stand as a single
    // file.
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("-wal")));
    EXPECT_TRUE(AccountBackup::check(backup).ok);

    // The live data changes after the backup (uno removed, tre added), and the restore must undo
    // both changes.
    Database::exec(db, QStringLiteral("DELETE FROM AC01_ACCOUNT WHERE Nome = 'uno'"));
    addAccount(QStringLiteral("tre"));
    ASSERT_EQ(names(), (QStringList{QStringLiteral("due"), QStringLiteral("tre")}));

    const AccountBackup::Result back = AccountBackup::restore(accounts, backup);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // The connection that stayed open sees the restored accounts.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("uno"), QStringLiteral("due")}));
    // Account ID 1 reads back "pw-uno", so the stored password survives the backup and restore.
    cAccMitt a;
    a.setAccountConnection(db);
    ASSERT_TRUE(a.MoveTo(1));
    EXPECT_EQ(a.Password(), QStringLiteral("pw-uno"));
}

TEST_F(AccountBackupTest, ABackupReplacesAnOlderFileOfThatName)
{
    // A file already at the target name is overwritten by a valid backup.
    const QString backup = folder + QStringLiteral("old.bck-account");
    {
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an old file");
    }
    addAccount(QStringLiteral("uno"));
    ASSERT_TRUE(AccountBackup::backup(accounts, backup).ok);
    EXPECT_TRUE(AccountBackup::check(backup).ok);
    // A target inside a folder that does not exist fails.
    EXPECT_FALSE(AccountBackup::backup(accounts, folder + QStringLiteral("no/such/folder/x.bck-account")).ok);
    // Backing up onto the live file itself is refused.
    EXPECT_FALSE(AccountBackup::backup(accounts, accounts).ok);
}

TEST_F(AccountBackupTest, ABackupOfAnotherPageSizeIsRestoredToo)
{
    // The backup is written with a 1024-byte page size, unlike the live file, and its content must
    // still replace the live accounts.
    addAccount(QStringLiteral("uno"));
    const QString small = folder + QStringLiteral("small.bck-account");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup_small"));
        other.setDatabaseName(small);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("PRAGMA page_size = 1024"));
        AccountSchema::create(other);
        Database::exec(other, QStringLiteral("INSERT INTO AC01_ACCOUNT (Nome) VALUES ('piccolo')"));
        other.close();
    }
    // Removed only after the block has destroyed the QSqlDatabase handle, so no copy of it is
    // still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("backup_small"));
    const AccountBackup::Result r = AccountBackup::restore(accounts, small);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("piccolo")});
}

// name labels the case through CaseName; make writes the file under test at the given path, or
// leaves the path absent.
struct ForeignCase
{
    const char* name;
    std::function<void(const QString& file)> make;
};

class ForeignFileTest : public AccountBackupTest, public ::testing::WithParamInterface<ForeignCase>
{
};

TEST_P(ForeignFileTest, IsRefusedAndTheAccountsStay)
{
    addAccount(QStringLiteral("uno"));
    const QString file = folder + QStringLiteral("foreign.bck-account");
    GetParam().make(file);
    const AccountBackup::Result checked = AccountBackup::check(file);
    EXPECT_FALSE(checked.ok);
    // A refusal must carry a message.
    EXPECT_FALSE(checked.error.isEmpty());
    EXPECT_FALSE(AccountBackup::restore(accounts, file).ok);
    EXPECT_EQ(names(), QStringList{QStringLiteral("uno")});
}

namespace {

// Creates a SQLite file under the connection name foreign and runs each statement, ignoring
// failures. The inner block lets the handle go before removeDatabase.
void sqliteFile(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        other.setDatabaseName(file);
        other.open();
        for (const QString& s : statements)
            QSqlQuery(other).exec(s);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    ::testing::Values(
        ForeignCase{"TextFile",
                    [](const QString& f) {
                        QFile file(f);
                        file.open(QIODevice::WriteOnly);
                        // A semicolon-separated text file, not a database.
                        file.write("Nome;Email\r\nuno;uno@example.it\r\n");
                    }},
        ForeignCase{"EmptyFile",
                    [](const QString& f) {
                        QFile file(f);
                        // Opened for writing and closed at once, which leaves a zero-byte file.
                        file.open(QIODevice::WriteOnly);
                    }},
        ForeignCase{"Missing", [](const QString&) {}},
        ForeignCase{"ListDatabase",
                    [](const QString& f) {
                        // A valid SQLite file that lacks the account tables.
                        sqliteFile(f, {QStringLiteral("CREATE TABLE tb_destinatari (id INTEGER, email TEXT)"),
                                       QStringLiteral("INSERT INTO tb_destinatari VALUES (1, 'a@b.it')")});
                    }},
        ForeignCase{"AccountTableWithoutItsColumns",
                    [](const QString& f) {
                        // All three account tables are present but lack their columns, so the
                        // check has to look past table names.
                        sqliteFile(f, {QStringLiteral("CREATE TABLE AC01_ACCOUNT (ID INTEGER, Nome TEXT)"),
                                       QStringLiteral("CREATE TABLE SR01_SUBREM_IMP (AccountID INTEGER)"),
                                       QStringLiteral("CREATE TABLE BC01_BOUNCE_IMP (AccountID INTEGER)")});
                    }},
        ForeignCase{"DamagedDatabase",
                    [](const QString& f) {
                        sqliteFile(f, {QStringLiteral("PRAGMA page_size = 1024"),
                                       QStringLiteral("CREATE TABLE AC01_ACCOUNT (ID INTEGER, Nome TEXT)")});
                        QFile file(f);
                        file.open(QIODevice::ReadWrite);
                        // The second 1024-byte page is overwritten with filler: the file header
                        // stays readable while the table's page is damaged.
                        file.seek(1024);
                        file.write(QByteArray(1024, '\x5a'));
                    }}),
    testsupport::CaseName());
