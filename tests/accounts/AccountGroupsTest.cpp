/*
 * Checks how AccountGroups turns the rows of tb_gruppi into an ordered tree of nodes, each with a
 * depth, a text key and a path label. SetUp opens a scratch list database under the connection
 * name groups_list and builds its schema. Each test inserts groups through add and reads the
 * loaded tree back through keysAndTexts. The key test pins down the prefix rule: id -3 maps to
 * "S0", any other id maps to "K" plus the number, and idOf reverses both.
 */
#include "accounts/AccountGroups.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::Database;

namespace {

class AccountGroupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/pmr_data.mdb"),
                            QStringLiteral("groups_list"));
        ListDatabaseSchema::create(db);
    }
    void TearDown() override
    {
        // The handle is dropped before Database::close so that no copy of the named connection is
        // still in use when it is removed.
        db = QSqlDatabase();
        Database::close(QStringLiteral("groups_list"));
    }
    qint64 add(const QString& name, qint64 parent)
    {
        // Parent 0 puts the group straight under the root. The id comes back from lastInsertId so
        // that later rows can name it as their parent.
        return Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"), {name, parent})
            .lastInsertId()
            .toLongLong();
    }
    QStringList keysAndTexts(const AccountGroups& g)
    {
        QStringList out;
        for (const AccountGroups::Node& n : g.nodes())
            out << QString(n.depth * 2, u' ') + n.text;
        return out;
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(AccountGroupsTest, BrothersComeInOrderOfNameUnderTheirParent)
{
    const qint64 roma = add(QStringLiteral("Roma"), 0);
    const qint64 clienti = add(QStringLiteral("Clienti"), 0);
    add(QStringLiteral("Zeta"), clienti);
    add(QStringLiteral("Alfa"), clienti);
    add(QStringLiteral("Centro"), roma);
    // With true and a text, the load adds a node at depth 0 right after the root. The expected
    // list and the key test show that this node's key is S0, that is id -3.
    const AccountGroups g = AccountGroups::load(db, true, QStringLiteral("Nuove iscrizioni"));
    // Clienti comes before Roma, and Alfa before Zeta, although both pairs were inserted the other
    // way round.
    EXPECT_EQ(keysAndTexts(g),
              (QStringList{QStringLiteral("Database Mailing"), QStringLiteral("Nuove iscrizioni"),
                           QStringLiteral("  Clienti"), QStringLiteral("    Alfa"), QStringLiteral("    Zeta"),
                           QStringLiteral("  Roma"), QStringLiteral("    Centro")}));
    EXPECT_EQ(g.label(AccountGroups::keyOf(clienti)), QStringLiteral("Database Mailing \\ Clienti"));
    EXPECT_EQ(g.label(QStringLiteral("K0")), QStringLiteral("Database Mailing"));
    EXPECT_EQ(g.label(AccountGroups::keyOf(-3)), QStringLiteral("Nuove iscrizioni"));
}

TEST_F(AccountGroupsTest, GroupsWithoutAReachableParentAreLeftOut)
{
    // Parent 999 does not exist, so Orfano cannot be reached from the root. The row with a NULL
    // name and the row that is its own parent are also dropped.
    add(QStringLiteral("Orfano"), 999);
    Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (NULL, 0)"));
    const qint64 a = add(QStringLiteral("Anello"), 0);
    // A group that names itself as its parent is reached only from the root.
    Database::exec(db, QStringLiteral("UPDATE tb_gruppi SET id_up = id WHERE id = ?"), {a});
    // With false and no text there is no S0 node, so find gives nullptr and label gives an empty
    // string.
    const AccountGroups g = AccountGroups::load(db, false, QString());
    EXPECT_EQ(keysAndTexts(g), QStringList{QStringLiteral("Database Mailing")});
    EXPECT_EQ(g.find(QStringLiteral("S0")), nullptr);
    EXPECT_EQ(g.label(QStringLiteral("S0")), QString());
}

TEST(AccountGroupsKeys, KeysAndIds)
{
    EXPECT_EQ(AccountGroups::keyOf(-3), QStringLiteral("S0"));
    EXPECT_EQ(AccountGroups::keyOf(0), QStringLiteral("K0"));
    EXPECT_EQ(AccountGroups::keyOf(12), QStringLiteral("K12"));
    EXPECT_EQ(AccountGroups::idOf(QStringLiteral("S0")), -3);
    EXPECT_EQ(AccountGroups::idOf(QStringLiteral("K12")), 12);
}
