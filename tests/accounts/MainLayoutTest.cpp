/*
 * Checks MainLayout::compute, which turns a client size in pixels and a selected tab index into
 * named rectangles. Window children go into l.window in pixels, and the controls of the selected
 * tab go into l.tab in twips. It also returns the margin M, the gap G, a width W, a bottom R and
 * the hideLinkPanel flag. The parameterised test feeds each LayoutCase through compute and
 * compares only the rectangle sides that a case gives. The plain tests cover the window children,
 * which tab gets placed, and the minimum outer size.
 */
#include "accounts/MainLayout.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Tops (and where given lefts, widths, heights) of controls in twips.
struct Expect
{
    // A side left at -1 is not checked; the test compares only sides that are zero or more.
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
};

// One window size and tab, the W and R that compute must return, and the expected rectangles keyed
// by control name. Across the cases, W = clientWidth × 15 − 330 and R = clientHeight × 15 − 1125,
// so 584 × 15 − 330 = 8430 and 628 × 15 − 1125 = 8295.
struct LayoutCase
{
    const char* name;
    int clientWidth;
    int clientHeight;
    // Index of the selected tab; these cases use 0, 1 and 2.
    int tab;
    int W;
    int R;
    std::map<std::string, Expect> controls;
};

class MainLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

} // namespace

// Panels stack upward from the command row, each separated by the gap G. In SenderTab584x628 the
// buttons sit at R − 540 = 7755, so R is their bottom. Auth is at 7755 − 75 − 1065 = 6615, Smtp at
// 6615 − 75 − 1140 = 5400, Email at 4860 and Nome at 4320. The grid starts at 1125 and ends 75
// above Nome: 1125 + 3120 + 75 = 4320.
TEST_P(MainLayoutTest, PanelsStandOnTheCommandRowAndTheGridTakesTheRest)
{
    const LayoutCase& c = GetParam();
    MainLayout::Input in;
    in.clientWidth = c.clientWidth;
    in.clientHeight = c.clientHeight;
    in.tab = c.tab;
    const MainLayout l = MainLayout::compute(in);
    // M and G are 75 twips at every size; the expected lefts start at M and the stacked controls
    // are separated by G.
    EXPECT_EQ(l.M, 75);
    EXPECT_EQ(l.G, 75);
    EXPECT_EQ(l.W, c.W);
    EXPECT_EQ(l.R, c.R);
    for (const auto& [name, e] : c.controls) {
        // QMap-style value() returns a default QRect, which is invalid, for a name the selected
        // tab did not place. So a missing control fails the assert instead of being compared
        // against zeros.
        const QRect r = l.tab.value(QString::fromStdString(name));
        ASSERT_TRUE(r.isValid()) << name;
        if (e.left >= 0) {
            EXPECT_EQ(r.left(), e.left) << name;
        }
        if (e.top >= 0) {
            EXPECT_EQ(r.top(), e.top) << name;
        }
        if (e.width >= 0) {
            EXPECT_EQ(r.width(), e.width) << name;
        }
        if (e.height >= 0) {
            EXPECT_EQ(r.height(), e.height) << name;
        }
    }
}

// Save is right-aligned to the margin plus W: 75 + 8430 − 2190 = 6315. rqdRitRule is centred
// between Delete and Save: (6315 − 2880 − 2190) / 2 = 622 after truncation, giving a left of 2880
// + 622 = 3502. The Tall case adds (900 − 628) × 15 = 4080 twips of height, all of it to the grid
// (3120 becomes 7200). CaseName is passed as the suite's name generator.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MainLayoutTest,
                         ::testing::Values(
                             // The worked example: a client area of 584 x 628 pixels.
                             LayoutCase{"SenderTab584x628",
                                        584,
                                        628,
                                        0,
                                        8430,
                                        8295,
                                        {{"cmdAccNuovo", {75, 7755, 1365, 540}},
                                         {"cmdAccElimina", {1515, 7755, -1, -1}},
                                         {"cmdAccSalva", {6315, 7755, 2190, -1}},
                                         {"cmdAccStopTest", {6315, 7755, -1, -1}},
                                         {"rctAccAuth", {75, 6615, 8430, 1065}},
                                         {"rctAccSmtp", {75, 5400, 8430, 1140}},
                                         {"rctAccEmail", {75, 4860, 8430, 465}},
                                         {"rctAccNome", {75, 4320, 8430, 465}},
                                         {"lstMittenti", {75, 1125, 8430, 3120}},
                                         {"lblAccDescr", {75, 675, 8430, 675}}}},
                             LayoutCase{"SubscriptionTab584x628",
                                        584,
                                        628,
                                        1,
                                        8430,
                                        8295,
                                        {{"rctSubCheck", {6315, 5400, 2190, 2280}},
                                         {"rctSubGetLink", {6315, 4035, -1, -1}},
                                         {"rctSubSubscribe", {75, 6465, 6165, -1}},
                                         {"rctSubRemove", {75, 4800, 6165, -1}},
                                         {"rctSubAfter", {75, 4035, 6165, -1}},
                                         {"rctSubParam", {75, 2370, 8430, -1}},
                                         {"lstSubRem", {75, 1125, 8430, 1170}},
                                         {"cmdSubCtrlStop", {75, 75, 2040, 1515}},
                                         {"cmdSubSalva", {6315, 7755, -1, -1}}}},
                             LayoutCase{"BounceTab584x628",
                                        584,
                                        628,
                                        2,
                                        8430,
                                        8295,
                                        {{"rctRitEnd", {75, 7065, 6165, 615}},
                                         {"rctRitAfter", {75, 5400, 6165, -1}},
                                         {"rctRitCheck", {6315, 5400, -1, -1}},
                                         {"rctRitParam", {75, 3735, 8430, -1}},
                                         {"lstBounce", {-1, 1125, -1, 2535}},
                                         // Centred in the gap between Delete (ends at 2880) and Save (6315).
                                         {"rqdRitRule", {3502, 7755, 2190, 540}},
                                         {"cmdRitCtrlStop", {75, 75, 2040, 1515}}}},
                             // The design size: 587 x 636.
                             LayoutCase{"SenderTabDesign",
                                        587,
                                        636,
                                        0,
                                        8475,
                                        8415,
                                        {{"cmdAccNuovo", {75, 7875, -1, -1}}, {"lstMittenti", {75, 1125, 8475, 3240}}}},
                             // A larger window only lengthens the grid.
                             LayoutCase{"SenderTabTall",
                                        800,
                                        900,
                                        0,
                                        11670,
                                        12375,
                                        {{"cmdAccSalva", {9555, 11835, -1, -1}},
                                         {"rctAccNome", {75, 8400, 11670, -1}},
                                         {"lstMittenti", {75, 1125, 11670, 7200}}}}),
                         testsupport::CaseName());

// Window children are in pixels. TB is inset 5 at each side, starts at 65 and stops 4 above the
// bottom: 628 − 65 − 4 = 559. cmdHelp is right-aligned to TB at 5 + 574 − 56 = 523. rctUP spans
// the full client width, so LnUp1 ends at QRect::right() = 584 − 1 = 583.
TEST(MainLayout, WindowChildrenFollowTheClientArea)
{
    MainLayout::Input in;
    in.clientWidth = 584;
    in.clientHeight = 628;
    const MainLayout l = MainLayout::compute(in);
    EXPECT_EQ(l.window.value(QStringLiteral("TB")), QRect(5, 65, 574, 559));
    EXPECT_EQ(l.window.value(QStringLiteral("cmdHelp")), QRect(523, 65, 56, 26));
    EXPECT_EQ(l.window.value(QStringLiteral("rctUP")).width(), 584);
    EXPECT_EQ(l.window.value(QStringLiteral("LnUp1")).right(), 583);
    EXPECT_EQ(l.window.value(QStringLiteral("LnUp2")).top(), 62);
}

// Only the selected tab's controls enter l.tab, and hideLinkPanel is set here only for tab 1. An
// index with no tab, such as 5, leaves l.tab empty, yet the window children are still placed: 600
// − 10 = 590 and 667 − 65 − 4 = 598.
TEST(MainLayout, OnlyTheSelectedTabIsPlacedAndTheLinkPanelClosesOnItsTab)
{
    MainLayout::Input in;
    in.clientWidth = 600;
    in.clientHeight = 667;
    in.tab = 0;
    MainLayout l = MainLayout::compute(in);
    EXPECT_FALSE(l.tab.contains(QStringLiteral("lstSubRem")));
    EXPECT_FALSE(l.hideLinkPanel);
    in.tab = 1;
    l = MainLayout::compute(in);
    EXPECT_TRUE(l.tab.contains(QStringLiteral("lstSubRem")));
    EXPECT_FALSE(l.tab.contains(QStringLiteral("lstMittenti")));
    EXPECT_TRUE(l.hideLinkPanel);
    in.tab = 5;
    l = MainLayout::compute(in);
    EXPECT_TRUE(l.tab.isEmpty());
    EXPECT_EQ(l.window.value(QStringLiteral("TB")), QRect(5, 65, 590, 598));
}

TEST(MainLayout, TheSmallestWindowIs9000By10000Twips)
{
    // The minimum is an outer size in pixels. At 15 twips per pixel, 9000 twips is 600 and 10000
    // twips is 666.67, which comes to 667.
    EXPECT_EQ(MainLayout::minimumOuterSize(), QSize(600, 667));
}
