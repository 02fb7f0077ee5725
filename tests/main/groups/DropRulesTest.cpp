/*
 * Tests for the rules that decide whether a tree key can be dragged and what dropping one group
 * key onto another does. Group keys are "K" followed by a number, with K0 as the root. C0, S0, B0
 * and T0 are fixed folders. groupDrop walks the given child-to-parent map upward from the drop
 * target to tell a plain move from a drop onto the dragged group's own descendant.
 */
#include "main/groups/DropRules.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct GroupDropCase
{
    // Used by CaseName to name each instance.
    const char* name;
    const char* drag;
    const char* drop;
    DropRules::GroupDrop expected;
};

class GroupDropTest : public ::testing::TestWithParam<GroupDropCase>
{
};

// K0 > K1 > K2 > K3, K0 > K4; fixed folders at the top level.
TEST_P(GroupDropTest, DecidesAGroupDrop)
{
    // Each entry maps a child key to its parent key.
    const QHash<QString, QString> parents = {{QStringLiteral("K1"), QStringLiteral("K0")},
                                             {QStringLiteral("K2"), QStringLiteral("K1")},
                                             {QStringLiteral("K3"), QStringLiteral("K2")},
                                             {QStringLiteral("K4"), QStringLiteral("K0")}};
    const GroupDropCase& c = GetParam();
    EXPECT_EQ(DropRules::groupDrop(QString::fromLatin1(c.drag), QString::fromLatin1(c.drop), parents), c.expected);
}

// Fixed folders are refused as targets, and so are the root and fixed folders as dragged items. A
// drop on a child or grandchild is reported as Descendant, not as Refused.
INSTANTIATE_TEST_SUITE_P(
    Drops, GroupDropTest,
    ::testing::Values(GroupDropCase{"OntoSibling", "K1", "K4", DropRules::GroupDrop::Move},
                      GroupDropCase{"OntoRoot", "K3", "K0", DropRules::GroupDrop::Move},
                      GroupDropCase{"OntoItself", "K1", "K1", DropRules::GroupDrop::Refused},
                      GroupDropCase{"OntoBin", "K1", "C0", DropRules::GroupDrop::Refused},
                      GroupDropCase{"OntoSubscriptions", "K1", "S0", DropRules::GroupDrop::Refused},
                      GroupDropCase{"OntoBlockList", "K1", "B0", DropRules::GroupDrop::Refused},
                      GroupDropCase{"OntoSearch", "K1", "T0", DropRules::GroupDrop::Refused},
                      GroupDropCase{"OntoChild", "K1", "K2", DropRules::GroupDrop::Descendant},
                      GroupDropCase{"OntoGrandchild", "K1", "K3", DropRules::GroupDrop::Descendant},
                      GroupDropCase{"RootDragged", "K0", "K4", DropRules::GroupDrop::Refused},
                      GroupDropCase{"FixedDragged", "C0", "K4", DropRules::GroupDrop::Refused},
                      GroupDropCase{"NothingDragged", "", "K4", DropRules::GroupDrop::Refused}),
    testsupport::CaseName());

TEST(DropRulesTest, LoopingParentsEndTheWalk)
{
    // K1 and K2 name each other as parent. Walking up from K1 must stop instead of looping, and
    // since K5 is never met, the drop is a Move.
    const QHash<QString, QString> parents = {{QStringLiteral("K1"), QStringLiteral("K2")},
                                             {QStringLiteral("K2"), QStringLiteral("K1")}};
    EXPECT_EQ(DropRules::groupDrop(QStringLiteral("K5"), QStringLiteral("K1"), parents), DropRules::GroupDrop::Move);
}

TEST(DropRulesTest, OnlyGroupsAreDragged)
{
    EXPECT_TRUE(DropRules::canDrag(QStringLiteral("K9")));
    // Only a group key with a number other than 0 can be dragged. "Kx" has no number and is
    // refused.
    for (const char* k : {"K0", "C0", "S0", "B0", "T0", "", "Kx"})
        EXPECT_FALSE(DropRules::canDrag(QString::fromLatin1(k))) << k;
}

} // namespace
