/*
 * Gives each mail test a fresh pair of scratch databases on connections t_acc and t_list. The
 * account database is built by AccountSchema and the list database by ListDatabaseSchema. Helpers
 * add groups and recipients to the list database and count a recipient's rows in a group, so a
 * test can see what a mail run subscribed or removed.
 */
#pragma once

#include "mailaccounts/AccountSchema.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

// An account database and a list database for one test.
class MailFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString dir = testsupport::TestEnvironment::scratchFolder();
        acc = platform::Database::open(dir + QStringLiteral("/pmr_account.mdb"), QStringLiteral("t_acc"));
        AccountSchema::create(acc);
        list = platform::Database::open(dir + QStringLiteral("/pmr_data.mdb"), QStringLiteral("t_list"));
        ListDatabaseSchema::create(list);
    }
    void TearDown() override
    {
        // Both handles are cleared before the named connections are closed, so the fixture keeps
        // no copy of either.
        acc = QSqlDatabase();
        list = QSqlDatabase();
        platform::Database::close(QStringLiteral("t_acc"));
        platform::Database::close(QStringLiteral("t_list"));
    }
    // Returns the id the database assigned to the new group; the parent defaults to 0 in id_up.
    qint64 addGroup(const QString& name, qint64 parent = 0)
    {
        return platform::Database::exec(list, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"),
                                        {name, parent})
            .lastInsertId()
            .toLongLong();
    }
    void addRecipient(const QString& email, qint64 group)
    {
        // New recipients are stored with sel set to 0.
        platform::Database::exec(
            list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (?, 0, ?)"), {group, email});
    }
    // Counts rows with exactly this email in this group, so a duplicate insert shows up as 2.
    int rows(const QString& email, qint64 group)
    {
        return platform::Database::scalar(
                   list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE email = ? AND id_grp = ?"),
                   {email, group})
            .toInt();
    }
    QSqlDatabase acc;
    QSqlDatabase list;
};
