/*
 * Checks that GroupCountTracker can tell, from the status totals and the shown node's counts
 * before and after its recount, whether rows changed in groups other than the shown one. The
 * parameterised test first primes a fresh tracker with totals {100, 10} and an unchanged shown
 * node, which must report nothing, and then feeds it one case. A second test checks that the first
 * call, and the first call after reset(), only set the baseline, and that known() tells whether
 * one exists.
 */
#include "main/groups/GroupCountTracker.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using Counts = GroupCountTracker::Counts;

// One scenario: the totals and shown-node counts passed on the second call, and the answer
// expected for them.
struct TrackerCase
{
    const char* name;
    Counts totals;      // status totals after the change (before: 100 rows, 10 selected)
    Counts shownBefore; // the shown node before its recount
    Counts shownAfter;
    bool othersChanged;
};

class GroupCountTrackerCases : public ::testing::TestWithParam<TrackerCase>
{
};

TEST_P(GroupCountTrackerCases, TellsWhenOtherGroupsChanged)
{
    const TrackerCase& c = GetParam();
    GroupCountTracker t;
    // Priming call: with no baseline yet it only records {100, 10}, so a true here would make the
    // case meaningless.
    ASSERT_FALSE(t.othersChanged({100, 10}, {5, 1}, {5, 1}));
    EXPECT_EQ(t.othersChanged(c.totals, c.shownBefore, c.shownAfter), c.othersChanged);
}

// In every case the answer is true exactly when the change in totals from {100, 10} differs from
// the shown node's change. For example, shown_and_another_group_lost_rows drops 3 rows from the
// totals but only 1 from the shown node, so true; shown_folder_all_selected gains 4 selected in
// both, so false.
INSTANTIATE_TEST_SUITE_P(
    Changes, GroupCountTrackerCases,
    ::testing::Values(TrackerCase{"nothing_changed", {100, 10}, {5, 1}, {5, 1}, false},
                      TrackerCase{"shown_row_deleted", {99, 10}, {5, 1}, {4, 1}, false},
                      TrackerCase{"shown_selected_row_deleted", {99, 9}, {5, 1}, {4, 0}, false},
                      TrackerCase{"shown_folder_all_selected", {100, 14}, {5, 1}, {5, 5}, false},
                      TrackerCase{"another_folder_shown", {100, 10}, {5, 1}, {7, 2}, true},
                      TrackerCase{"undo_while_the_bin_is_shown", {101, 10}, {}, {}, true},
                      TrackerCase{"search_hits_selected", {100, 13}, {}, {}, true},
                      TrackerCase{"row_moved_from_another_group_into_the_shown", {100, 10}, {5, 1}, {6, 1}, true},
                      TrackerCase{"shown_and_another_group_lost_rows", {97, 10}, {5, 1}, {4, 1}, true},
                      TrackerCase{"fixed_folder_shown_and_totals_still", {100, 10}, {}, {}, false}),
    testsupport::CaseName());

TEST(GroupCountTracker, FirstTotalsAndTotalsAfterAResetAreTheBaseline)
{
    GroupCountTracker t;
    EXPECT_FALSE(t.known());
    // Empty shown counts on both sides, so only the totals count here.
    EXPECT_FALSE(t.othersChanged({50, 3}, {}, {}));
    EXPECT_TRUE(t.known());
    t.reset();
    EXPECT_FALSE(t.known());
    EXPECT_FALSE(t.othersChanged({80, 9}, {}, {}));
    // 81 rows against the baseline of 80 that the previous call recorded.
    EXPECT_TRUE(t.othersChanged({81, 9}, {}, {}));
    // The baseline follows every call, also one that reported a change.
    EXPECT_FALSE(t.othersChanged({81, 9}, {}, {}));
}

} // namespace
