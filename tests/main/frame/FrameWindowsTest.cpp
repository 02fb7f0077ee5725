/*
 * Drives the start-up windows and the main window's placement file, with a fresh shared context
 * for each test. The fixture resets PostmireContext, lets Startup fill its shared values, creates
 * the placement folder and names the file inside it. Each placement test writes that file, calls
 * bImpostazioni::LeggiIMP to apply it to a window and ScriviIMP to write the window back, then
 * reads the file with Placement. Stored numbers are fifteen times the pixel values, so 1500 reads
 * as 100 pixels. Where a bad value makes LeggiIMP open a modal box, closeNextModal closes it so
 * the call can return.
 */
#include "common/AboutInfo.h"
#include "common/ui/ProgressLucid.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Startup.h"
#include "main/frame/ui/bImpostazioni.h"
#include "main/frame/ui/frmSplash.h"
#include "platform/AppSettings.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

class FrameWindows : public ::testing::Test
{
protected:
    // Resetting first drops anything an earlier test left in the shared context; the folder must
    // exist before any test writes the placement file into it.
    void SetUp() override
    {
        PostmireContext::reset();
        Startup::setSharedValues(PostmireContext::instance());
        QDir().mkpath(PostmireContext::instance().PATH_FILEIMP);
        file = PostmireContext::instance().PATH_FILEIMP + QLatin1String(Placement::FileName);
    }
    // Resetting again keeps one test's context from reaching the next.
    void TearDown() override { PostmireContext::reset(); }
    QString file;
};

// Closes the modal box a step opens, so the step can return.
void closeNextModal(bool* seen)
{
    // A zero-delay timer fires once control is back in an event loop, which is the modal box's own
    // loop while the step waits on it; if no modal widget is active at that moment, seen stays
    // false and nothing is closed.
    QTimer::singleShot(0, [seen] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            *seen = true;
            w->close();
        }
    });
}

} // namespace

// The splash offers the same site and support links as the about window,
// out of the box.
TEST_F(FrameWindows, SplashShowsTheAboutWindowsLinks)
{
    frmSplash splash;
    splash.show();
    // Both labels must match AboutInfo and must not be empty, so two empty texts cannot pass as
    // equal.
    EXPECT_EQ(splash.Link->text(), AboutInfo::webLinkText());
    EXPECT_EQ(splash.MailTo->text(), AboutInfo::supportMailbox());
    EXPECT_FALSE(splash.Link->text().isEmpty());
    EXPECT_FALSE(splash.MailTo->text().isEmpty());
    const QStringList faults = testsupport::shownWindowFaults(
        &splash, {QStringLiteral("lblLoading"), QStringLiteral("PRG"), QStringLiteral("lblVersion"),
                  QStringLiteral("Link"), QStringLiteral("MailTo")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
    // A changed About/MailTo setting shows in a splash built afterwards, so the label takes its
    // text from the settings when the window is made.
    platform::AppSettings::setValue(QStringLiteral("About/MailTo"), QStringLiteral("aiuto@example.org"));
    frmSplash again;
    EXPECT_EQ(again.MailTo->text(), QStringLiteral("aiuto@example.org"));
    splash.close();
}

TEST_F(FrameWindows, SplashShowsTheVersionAndAnEmptyBar)
{
    frmSplash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    // The version label, the fixed 600 by 300 size and an empty bar are all checked before the
    // window is shown.
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("4.08"));
    EXPECT_EQ(splash.size(), QSize(600, 300));
    EXPECT_EQ(splash.PRG->value(), 0);
    bool unloaded = false;
    // The flag is checked right after close returns, so unloaded must be emitted during close
    // itself.
    QObject::connect(&splash, &frmSplash::unloaded, [&unloaded] { unloaded = true; });
    splash.show();
    splash.close();
    EXPECT_TRUE(unloaded);
}

TEST_F(FrameWindows, PlacementIsAppliedAndWrittenBack)
{
    // At fifteen per pixel these are 100, 200 and 800 by 600, the numbers the shown frame is
    // checked against below.
    Placement p;
    p.mnLeft = 1500;
    p.mnTop = 3000;
    p.mnWidth = 12000;
    p.mnHeight = 9000;
    ASSERT_TRUE(p.write(file));

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    // ScriviIMP takes dckDstWidth from the dock named dckDest, which is checked at the end.
    auto* dest = new QDockWidget(&window);
    dest->setObjectName(QStringLiteral("dckDest"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dest);
    bImpostazioni::LeggiIMP(&window);
    EXPECT_TRUE(bImpostazioni::placementApplied());
    window.show();
    // The frame a window manager adds is known only once the window shows;
    // the stored size is the outer one.
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().size(), QSize(800, 600));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 200));
    // The context keeps the raw stored number, not the pixel value.
    EXPECT_EQ(PostmireContext::instance().IMP.mnLeft, 1500);

    window.resize(700, 500);
    bImpostazioni::ScriviIMP(&window);
    Placement back;
    ASSERT_TRUE(back.read(file));
    // A normal window writes state 0, and after the resize to 700 by 500 the width and height
    // written are the outer frame times fifteen.
    EXPECT_EQ(back.mnWindowState, 0);
    EXPECT_EQ(back.mnWidth, window.frameGeometry().width() * 15);
    EXPECT_EQ(back.mnHeight, window.frameGeometry().height() * 15);
    EXPECT_EQ(back.dckDstWidth, dest->width());
}

// Start after start, the window keeps the size it was closed with: it never
// grows by its frame.
TEST_F(FrameWindows, TheSizeWrittenAtShutDownIsTheSizeOfTheNextStart)
{
    // 13875 by 11025 at 600, 450 is 925 by 735 pixels at 40, 30. Every round must write these same
    // numbers back, so a frame added on each start would show up as growth.
    Placement p;
    p.mnLeft = 600;
    p.mnTop = 450;
    p.mnWidth = 13875;
    p.mnHeight = 11025;
    ASSERT_TRUE(p.write(file));
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        QMainWindow window;
        bImpostazioni::LeggiIMP(&window);
        window.show();
        QApplication::processEvents();
        ASSERT_TRUE(bImpostazioni::ScriviIMP(&window));
        Placement back;
        ASSERT_TRUE(back.read(file));
        EXPECT_EQ(back.mnWidth, 13875);
        EXPECT_EQ(back.mnHeight, 11025);
        EXPECT_EQ(back.mnLeft, 600);
        EXPECT_EQ(back.mnTop, 450);
        // The user's own resizing afterwards is kept as it is.
        window.resize(640, 480);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(640, 480));
    }
}

TEST_F(FrameWindows, MaximisedWindowKeepsTheNormalPlacementReadAtStart)
{
    // The designed placement is written and read at start. After maximising, ScriviIMP writes
    // state 2 but keeps the normal numbers it read rather than the maximised size.
    Placement p = Placement::designed();
    ASSERT_TRUE(p.write(file));
    QMainWindow window;
    bImpostazioni::LeggiIMP(&window);
    window.showMaximized();
    bImpostazioni::ScriviIMP(&window);
    Placement back;
    ASSERT_TRUE(back.read(file));
    EXPECT_EQ(back.mnWindowState, 2);
    EXPECT_EQ(back.mnLeft, 60);
    EXPECT_EQ(back.mnTop, 345);
    EXPECT_EQ(back.mnWidth, 10800);
    EXPECT_EQ(back.mnHeight, 7530);
}

TEST_F(FrameWindows, InvalidWindowStateIsReportedAndNothingApplied)
{
    // A window state of 5 is not accepted, so LeggiIMP shows a box and the 640 by 480 size set
    // beforehand stays.
    ASSERT_TRUE(
        platform::TextFile::writeLines(file, {QStringLiteral("[Form frmMain]"), QStringLiteral("mnWidth.......: 3000"),
                                              QStringLiteral("mnWindowState.: 5")}));
    QMainWindow window;
    window.resize(640, 480);
    bool boxShown = false;
    // The timer must be set before LeggiIMP, because the call does not return until its box is
    // closed.
    closeNextModal(&boxShown);
    bImpostazioni::LeggiIMP(&window);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(window.size(), QSize(640, 480));
}

TEST_F(FrameWindows, NumbersPastAnyScreenAreKeptWithinWhatAWindowTakes)
{
    const QString huge(300, u'9'); // about 1e300 twips
    ASSERT_TRUE(platform::TextFile::writeLines(
        file, {QStringLiteral("[Form frmMain]"), QStringLiteral("mnLeft........: ") + huge,
               QStringLiteral("mnTop.........: -") + huge, QStringLiteral("mnWidth.......: ") + huge,
               QStringLiteral("mnHeight......: -") + huge, QStringLiteral("mnWindowState.: 0"),
               QStringLiteral("dckDstWidth...: ") + huge, QStringLiteral("dckGrpWidth...: -") + huge}));
    QMainWindow window;
    auto* dest = new QDockWidget(&window);
    dest->setObjectName(QStringLiteral("dckDest"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dest);
    bImpostazioni::LeggiIMP(&window);
    EXPECT_TRUE(bImpostazioni::placementApplied());
    // Huge positive and negative values are held to what a window can take: x stays positive, y
    // negative, and the size between 1 and QWIDGETSIZE_MAX.
    EXPECT_GT(window.x(), 0);
    EXPECT_LT(window.y(), 0);
    EXPECT_GE(window.width(), 1);
    EXPECT_LE(window.width(), QWIDGETSIZE_MAX);
    EXPECT_GE(window.height(), 1);
}

TEST_F(FrameWindows, AWindowStatePastTheIntRangeIsReportedAndNothingApplied)
{
    ASSERT_TRUE(
        platform::TextFile::writeLines(file, {QStringLiteral("[Form frmMain]"), QStringLiteral("mnWidth.......: 3000"),
                                              QStringLiteral("mnWindowState.: 99999999999")}));
    QMainWindow window;
    window.resize(640, 480);
    bool boxShown = false;
    closeNextModal(&boxShown);
    bImpostazioni::LeggiIMP(&window);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(window.size(), QSize(640, 480));
    // The number past the int range reads as the int maximum, which is then refused as a state, as
    // 5 is above.
    EXPECT_EQ(PostmireContext::instance().IMP.mnWindowState, std::numeric_limits<int>::max());
}
