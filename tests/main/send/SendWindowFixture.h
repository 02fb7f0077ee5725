/*
 * Gives each send-window test three fresh databases in its scratch folder, opened under fixed
 * connection names, plus a history folder path. All four are held in the Connections value handed
 * to the window. TearDown empties that value before closing the three connections by name.
 */
#pragma once

#include "mailaccounts/AccountSchema.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/send/HistorySchema.h"
#include "main/send/ui/frmInvia.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

// The three databases a send window works on (list, send statistics,
// accounts), made empty in the test's scratch folder, with the history
// folder beside them.
class SendWindowFixture : public ::testing::Test
{
protected:
    QString dir = testsupport::TestEnvironment::scratchFolder();
    // Filled by SetUp in field order: list, stats, accounts, then historyFolder.
    frmInvia::Connections c;

    void SetUp() override
    {
        QDir().mkpath(platform::Paths::dataFolder()); // the application log's folder
        c.list = platform::Database::open(dir + QStringLiteral("/list.mdb"), QString::fromLatin1(ListConnection));
        ListDatabaseSchema::create(c.list);
        c.stats = platform::Database::open(dir + QStringLiteral("/stats.mdb"), QString::fromLatin1(StatsConnection));
        HistorySchema::createStats(c.stats);
        c.accounts =
            platform::Database::open(dir + QStringLiteral("/acc.mdb"), QString::fromLatin1(AccountsConnection));
        AccountSchema::create(c.accounts);
        c.historyFolder = dir + QStringLiteral("/History");
    }
    void TearDown() override
    {
        // Resetting c releases the three QSqlDatabase handles first, so the close calls below find
        // no handle still held by the fixture.
        c = {};
        for (const char* n : {ListConnection, StatsConnection, AccountsConnection})
            platform::Database::close(QString::fromLatin1(n));
    }

    // Fixed names, so each connection opened in SetUp is the same one closed in TearDown.
    static constexpr const char* ListConnection = "send-list";
    static constexpr const char* StatsConnection = "send-stats";
    static constexpr const char* AccountsConnection = "send-acc";
};
