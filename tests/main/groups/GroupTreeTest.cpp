/*
 * Tests GroupTree's building and text helpers against a database the fixture fills with groups and
 * rows. build() turns the groups and their row counts into a flat list of nodes: the root K0, then
 * the fixed folders C0, S0, B0 and T0, then the reachable groups, each followed by its children in
 * name order. Each group node carries a markup text whose runs hold its name, selected count and
 * total count. The standalone tests cover escaping, run parsing, plain text, folder keys, the
 * fixed-node check and the two-line description.
 */
#include "GroupsFixture.h"

#include "main/groups/GroupTree.h"
#include "main/language/bVAR.h"
#include "tests/support/CaseName.h"

#include <QStringList>

namespace {

class GroupTreeTest : public GroupsFixture
{
protected:
    // The fixed names are passed in the order bin, subscriptions, block list and search, which
    // appear as C0, S0, B0 and T0, and searchCount becomes T0's number.
    QList<GroupTree::Node> build(qint64 searchCount = 0)
    {
        return GroupTree::build(db, searchCount,
                                GroupTree::FixedNames{QStringLiteral("Cestino"), QStringLiteral("Iscrizioni"),
                                                      QStringLiteral("Block"), QStringLiteral("Trovati")});
    }
    static QStringList keys(const QList<GroupTree::Node>& nodes)
    {
        QStringList k;
        for (const auto& n : nodes)
            k << n.key;
        return k;
    }
    // Returns a pointer into the list, so it is valid only while that list is alive.
    static const GroupTree::Node* find(const QList<GroupTree::Node>& nodes, const QString& key)
    {
        for (const auto& n : nodes)
            if (n.key == key)
                return &n;
        return nullptr;
    }
};

TEST_F(GroupTreeTest, EmptyListGivesRootAndFixedFolders)
{
    const auto nodes = build();
    EXPECT_EQ(keys(nodes), (QStringList{QStringLiteral("K0"), QStringLiteral("C0"), QStringLiteral("S0"),
                                        QStringLiteral("B0"), QStringLiteral("T0")}));
    // With no rows, the root's text here is its bare name, with no markup.
    EXPECT_EQ(nodes.at(0).text, QStringLiteral("Database Mailing"));
    EXPECT_EQ(nodes.at(0).name, QStringLiteral("Database Mailing"));
    EXPECT_TRUE(nodes.at(0).expanded);
    EXPECT_EQ(nodes.at(0).image, GroupTree::ImageRoot);
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(nodes.at(i).parentKey.isEmpty());
        EXPECT_FALSE(nodes.at(i).expanded);
        // The four fixed folders use images 3, 4, 5 and 6.
        EXPECT_EQ(nodes.at(i).image, i + 2);
    }
}

TEST_F(GroupTreeTest, SiblingsComeInNameOrderWithoutLetterCase)
{
    const qint64 beta = addGroup(QStringLiteral("beta"));
    const qint64 alpha = addGroup(QStringLiteral("Alpha"));
    const qint64 sub = addGroup(QStringLiteral("zeta"), alpha);
    const qint64 sub2 = addGroup(QStringLiteral("Eta"), alpha);
    const auto nodes = build();
    // mid(5) skips the root and the fixed folders. Eta and zeta follow their parent Alpha before
    // beta, and sorting ignores case.
    EXPECT_EQ(keys(nodes).mid(5), (QStringList{GroupTree::groupKey(alpha), GroupTree::groupKey(sub2),
                                               GroupTree::groupKey(sub), GroupTree::groupKey(beta)}));
    // A top-level group hangs under the root key.
    EXPECT_EQ(find(nodes, GroupTree::groupKey(alpha))->parentKey, QStringLiteral("K0"));
    EXPECT_EQ(find(nodes, GroupTree::groupKey(sub))->parentKey, GroupTree::groupKey(alpha));
}

TEST_F(GroupTreeTest, OrphansAndTheirDescendantsAreLeftOut)
{
    const qint64 kept = addGroup(QStringLiteral("Kept"));
    // No group has id 999, so this one can't be placed.
    const qint64 orphan = addGroup(QStringLiteral("Orphan"), 999);
    const qint64 child = addGroup(QStringLiteral("Child of orphan"), orphan);
    // Two groups naming each other never reach the root.
    const qint64 a = addGroup(QStringLiteral("Loop A"), 0);
    const qint64 b = addGroup(QStringLiteral("Loop B"), a);
    // Makes A the child of B, closing the loop.
    platform::Database::exec(db, QStringLiteral("UPDATE tb_gruppi SET id_up = ? WHERE id = ?"), {b, a});
    const auto nodes = build();
    EXPECT_NE(find(nodes, GroupTree::groupKey(kept)), nullptr);
    EXPECT_EQ(find(nodes, GroupTree::groupKey(orphan)), nullptr);
    EXPECT_EQ(find(nodes, GroupTree::groupKey(child)), nullptr);
    EXPECT_EQ(find(nodes, GroupTree::groupKey(a)), nullptr);
    EXPECT_EQ(find(nodes, GroupTree::groupKey(b)), nullptr);
    // Root, four fixed folders and Kept: 6 nodes.
    EXPECT_EQ(nodes.size(), 6);
}

TEST_F(GroupTreeTest, GroupTextCarriesCountsAndEscapedName)
{
    // A name with every character that needs escaping in markup.
    const qint64 g = addGroup(QStringLiteral("R&D <'new'>"));
    // 120 rows, of which the first 7 (i from 0 to 6) are selected.
    for (int i = 0; i < 120; ++i)
        add(g, QStringLiteral("a%1@x.it").arg(i), i < 7);
    const auto nodes = build();
    const GroupTree::Node* n = find(nodes, GroupTree::groupKey(g));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name, QStringLiteral("R&D <'new'>"));
    EXPECT_EQ(n->total, 120);
    EXPECT_EQ(n->selected, 7);
    // The escaped name ends in two spaces, then the selected count is in blue, a 7pt spacer
    // follows, and the total is in amber.
    EXPECT_EQ(n->text, QStringLiteral("<TextBlock><Run FontSize='8pt' Foreground='#000000' "
                                      "Text='R&amp;D &lt;&apos;new&apos;&gt;  '/>"
                                      "<Run FontSize='8pt' Foreground='#195fc2' Text='(7)'/>"
                                      "<Run FontSize='7pt' Foreground='#000000' Text=' '/>"
                                      "<Run FontSize='8pt' Foreground='#c99700' Text='(120)'/></TextBlock>"));
    // plainText decodes the entities and joins the runs' texts.
    EXPECT_EQ(GroupTree::plainText(n->text), QStringLiteral("R&D <'new'>  (7) (120)"));
}

TEST_F(GroupTreeTest, FixedFoldersShowTheirCounts)
{
    for (int i = 0; i < 3; ++i)
        add(-1, QStringLiteral("bin%1@x.it").arg(i));
    add(-2, QStringLiteral("blocked@x.it"));
    // T0 has no rows; its 5 comes only from searchCount. S0 shows 0 because no row is in its
    // folder.
    const auto nodes = build(5);
    EXPECT_EQ(find(nodes, QStringLiteral("C0"))->text,
              QStringLiteral("<TextBlock><Run Foreground='#666666' Text='Cestino (3)'/></TextBlock>"));
    EXPECT_EQ(find(nodes, QStringLiteral("S0"))->text,
              QStringLiteral("<TextBlock><Run Foreground='#006600' Text='Iscrizioni (0)'/></TextBlock>"));
    EXPECT_EQ(find(nodes, QStringLiteral("B0"))->text,
              QStringLiteral("<TextBlock><Run Foreground='#990000' Text='Block (1)'/></TextBlock>"));
    EXPECT_EQ(find(nodes, QStringLiteral("T0"))->text,
              QStringLiteral("<TextBlock><Run Foreground='#406AB0' Text='Trovati (5)'/></TextBlock>"));
    EXPECT_EQ(find(nodes, QStringLiteral("C0"))->name, QStringLiteral("Cestino"));
}

TEST_F(GroupTreeTest, NullNameShowsAsNullValue)
{
    // Adds the group and then sets its name to NULL directly, since the add helper takes a string.
    const qint64 g = addGroup(QString());
    platform::Database::exec(db, QStringLiteral("UPDATE tb_gruppi SET nome = NULL WHERE id = ?"), {g});
    const auto nodes = build();
    ASSERT_NE(find(nodes, GroupTree::groupKey(g)), nullptr);
    EXPECT_EQ(find(nodes, GroupTree::groupKey(g))->name, QStringLiteral("Null_Value"));
}

TEST(GroupTreeTextTest, EscapingOrderAndLineBreak)
{
    // & is escaped first, so the existing "&lt;" becomes "&amp;lt;" and not a bare entity. Quotes
    // become &quot;, and CRLF becomes a LineBreak element.
    EXPECT_EQ(GroupTree::xamlEncodePlaintext(QStringLiteral("a&lt;\"b\"\r\nc")),
              QStringLiteral("a&amp;lt;&quot;b&quot;<LineBreak/>c"));
    // The line break in the name becomes a run of its own between the two text runs.
    const QList<GroupTree::Run> runs = GroupTree::parseRuns(GroupTree::TextBlock(QStringLiteral("one\r\ntwo"), 1, 2));
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs.at(0).text, QStringLiteral("one"));
    EXPECT_TRUE(runs.at(1).lineBreak);
    // The last name run keeps TextBlock's two trailing spaces and its 8pt black style.
    EXPECT_EQ(runs.at(2).text, QStringLiteral("two  "));
    EXPECT_EQ(runs.at(2).colour, QStringLiteral("#000000"));
    EXPECT_DOUBLE_EQ(runs.at(2).pointSize, 8.0);
    // Text without markup comes back as it is.
    EXPECT_EQ(GroupTree::plainText(QStringLiteral("Database Mailing")), QStringLiteral("Database Mailing"));
}

struct FixedCase
{
    const char* name;
    const char* key;
    bool withMain;
    bool fixed;
};

class FixedGroupTest : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedGroupTest, TellsFixedNodes)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(GroupTree::IsFixedGroup(QString::fromLatin1(c.key), c.withMain), c.fixed);
}

// K0 counts as fixed only when withMain is set, keys match case-sensitively so "c0" is not fixed,
// and a group key such as K7 never is.
INSTANTIATE_TEST_SUITE_P(
    Keys, FixedGroupTest,
    ::testing::Values(FixedCase{"Bin", "C0", false, true}, FixedCase{"Subs", "S0", false, true},
                      FixedCase{"Block", "B0", false, true}, FixedCase{"Search", "T0", false, true},
                      FixedCase{"RootAlone", "K0", false, false}, FixedCase{"RootWithMain", "K0", true, true},
                      FixedCase{"LowerCase", "c0", true, false}, FixedCase{"Group", "K7", true, false}),
    testsupport::CaseName());

TEST(GroupTreeKeyTest, FolderNumbers)
{
    // Starts at 99 so that each successful parse visibly overwrites it.
    qint64 n = 99;
    EXPECT_TRUE(GroupTree::folderNumber(QStringLiteral("K12"), &n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(GroupTree::folderNumber(QStringLiteral("K0"), &n));
    EXPECT_EQ(n, 0);
    // The fixed folders map to the same negative ids the row helper uses: bin -1, block list -2,
    // subscriptions -3.
    EXPECT_TRUE(GroupTree::folderNumber(QStringLiteral("C0"), &n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(GroupTree::folderNumber(QStringLiteral("B0"), &n));
    EXPECT_EQ(n, -2);
    EXPECT_TRUE(GroupTree::folderNumber(QStringLiteral("S0"), &n));
    EXPECT_EQ(n, -3);
    // The search folder has no number, and negative or non-numeric group keys are rejected.
    EXPECT_FALSE(GroupTree::folderNumber(QStringLiteral("T0"), &n));
    EXPECT_FALSE(GroupTree::folderNumber(QStringLiteral("K-3"), &n));
    EXPECT_FALSE(GroupTree::folderNumber(QStringLiteral("Kx"), &n));
}

TEST(GroupTreeTextTest, DescriptionHasTwoCountLinesWithGrouping)
{
    // Total first, then selected, each after its label and a space and grouped by the given
    // locale: 1234567 in US English gives "1,234,567".
    EXPECT_EQ(GroupTree::descriptionText(1234567, 1200, QLocale(QLocale::English, QLocale::UnitedStates)),
              bVAR::DestinatariTotali + QStringLiteral(" 1,234,567\n") + bVAR::DestinatariScelti +
                  QStringLiteral(" 1,200"));
    EXPECT_EQ(GroupTree::descriptionText(0, 0, QLocale(QLocale::Italian, QLocale::Italy)),
              bVAR::DestinatariTotali + QStringLiteral(" 0\n") + bVAR::DestinatariScelti + QStringLiteral(" 0"));
    // Italian groups with dots: 25000 gives "25.000".
    EXPECT_TRUE(GroupTree::descriptionText(25000, 3, QLocale(QLocale::Italian, QLocale::Italy))
                    .contains(QStringLiteral(" 25.000\n")));
}

} // namespace
