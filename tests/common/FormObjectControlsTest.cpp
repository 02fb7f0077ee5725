/*
 * Drives the widgets ProgressLucid, Rectangle and Splitter, and the FolderSystem lookup, through
 * their public setters and reads the results back. ProgressLucid tests check that setValue and
 * setRange answer with a bool and leave the value unchanged on refusal. The Splitter tests show
 * the widget first so sizes are real, and use setApplyChanges(false) to hold size changes until it
 * is switched back on.
 */
#include "common/FolderSystem.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/Splitter.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(ProgressLucid, AddsToTheValueItReadsBack)
{
    ProgressLucid bar;
    ASSERT_TRUE(bar.setRange(0, 1000));
    ASSERT_TRUE(bar.setValue(0));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(bar.setValue(bar.value() + 2.0 * (48 + 2)));
    EXPECT_DOUBLE_EQ(bar.value(), 1000.0);
    EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
}

TEST(ProgressLucid, RefusesValuesOutsideTheRangeAndKeepsItsValue)
{
    ProgressLucid bar;
    bar.setRange(0, 10);
    bar.setValue(4);
    QSignalSpy spy(&bar, &ProgressLucid::valueChanged);
    EXPECT_FALSE(bar.setValue(11));
    EXPECT_FALSE(bar.setValue(-1));
    // NaN is refused like an out-of-range value, and the spy shows that no refusal emits
    // valueChanged.
    EXPECT_FALSE(bar.setValue(std::nan("")));
    EXPECT_DOUBLE_EQ(bar.value(), 4.0);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ProgressLucid, AnEmptyRangeDrawsNothingFilledAndABadRangeIsRefused)
{
    ProgressLucid bar;
    // A range of zero width is accepted with a fraction of 0 and the widget still paints; a
    // minimum above the maximum is refused.
    EXPECT_TRUE(bar.setRange(0, 0));
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.0);
    EXPECT_FALSE(bar.setRange(5, 1));
    bar.resize(120, 14);
    EXPECT_FALSE(bar.grab().isNull());
}

TEST(ProgressLucid, ANarrowerRangePullsTheValueIn)
{
    ProgressLucid bar;
    bar.setRange(0, 100);
    bar.setValue(80);
    // Lowering the maximum to 50, below the current 80, brings the value down to the new maximum.
    bar.setMaximum(50);
    EXPECT_DOUBLE_EQ(bar.value(), 50.0);
}

TEST(Rectangle, HoldsChildrenAndPaintsAtAnySize)
{
    Rectangle band;
    band.setBorderSize(1);
    band.setLucido(true);
    auto* label = new QLabel(QStringLiteral("Titolo"), &band);
    band.resize(300, 40);
    band.Refresh();
    EXPECT_EQ(label->parentWidget(), &band);
    const QImage image = band.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // With a 1-pixel border the leftmost column at half the height of 40 is border, so it must
    // carry borderColor.
    EXPECT_EQ(image.pixelColor(0, 20), band.borderColor());
}

TEST(Splitter, LockedFirstPanelKeepsItsSizeWhenTheWholeGrows)
{
    Splitter splitter(Qt::Vertical);
    splitter.setFirstPanel(new QLabel(QStringLiteral("top")));
    splitter.setSecondPanel(new QLabel(QStringLiteral("bottom")));
    splitter.resize(200, 400);
    splitter.show();
    // Size and lock are set while changes are held, then applied together.
    splitter.setApplyChanges(false);
    splitter.setFirstPanelSize(120);
    splitter.setLockSizeFirstPanel(120);
    splitter.setApplyChanges(true);
    EXPECT_EQ(splitter.firstPanelSize(), 120);
    // Growing from 400 to 700 in height leaves the locked first panel at 120, so all the extra
    // room goes to the second panel.
    splitter.resize(200, 700);
    EXPECT_EQ(splitter.firstPanelSize(), 120);
    EXPECT_GT(splitter.sizes().value(1), 400);
}

TEST(Splitter, SizesSetWhileDeferredWaitForTheApply)
{
    Splitter splitter(Qt::Horizontal);
    splitter.setFirstPanel(new QLabel(QStringLiteral("a")));
    splitter.setSecondPanel(new QLabel(QStringLiteral("b")));
    splitter.resize(500, 100);
    splitter.show();
    splitter.setFirstPanelSize(100);
    const int before = splitter.sizes().value(0);
    splitter.setApplyChanges(false);
    splitter.setFirstPanelSize(300);
    // While changes are held the new size of 300 has no effect; switching apply on again carries
    // it out.
    EXPECT_EQ(splitter.sizes().value(0), before);
    splitter.setApplyChanges(true);
    EXPECT_EQ(splitter.sizes().value(0), 300);
}

TEST(Splitter, AssigningPanelsReplacesTheOldOnes)
{
    Splitter splitter;
    auto* first = new QLabel(QStringLiteral("1"));
    auto* other = new QLabel(QStringLiteral("2"));
    splitter.setFirstPanel(first);
    splitter.setSecondPanel(new QLabel(QStringLiteral("b")));
    splitter.setFirstPanel(other);
    EXPECT_EQ(splitter.firstPanel(), other);
    // Replacing the first panel keeps two widgets in the splitter rather than adding a third.
    EXPECT_EQ(splitter.count(), 2);
}

TEST(FolderSystem, ProfileIsTheHomeFolderAndUnknownNumbersGiveNothing)
{
    EXPECT_EQ(FolderSystem::folderPath(FolderSystem::Profile), QDir::cleanPath(QDir::homePath()));
    EXPECT_FALSE(FolderSystem::folderPath(FolderSystem::Personal).isEmpty());
    // Numbers outside the known folder kinds, high or negative, give an empty path.
    EXPECT_TRUE(FolderSystem::folderPath(9999).isEmpty());
    EXPECT_TRUE(FolderSystem::folderPath(-1).isEmpty());
}
