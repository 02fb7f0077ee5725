/*
 * Exercises the file, work-folder, link and window helpers of bFunctions against real files in the
 * test scratch folder and a real desktop session. Each test writes what it needs through scratch
 * and writeFile, calls one helper and checks the result on disk or on the widget. The work-folder
 * tests create the data folder first, except the one that checks its absence is reported. Link
 * tests install URL handlers around the call and remove them before asserting, so no real browser
 * or mail program is started.
 */
#include "common/bFunctions.h"
#include "common/ui/ShellFunctions.h"

#include "platform/Paths.h"
#include "tests/common/UrlRecorder.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Joins a name onto the scratch folder with a slash, so scratch("a.txt") is the folder path
// followed by "/a.txt"; the name may carry its own trailing slash, as "data/" does later.
QString scratch(const QString& name)
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

// ASSERT_TRUE inside a void helper returns only from this helper, not from the calling test, so a
// failed open is reported while the test goes on. The file closes when f goes out of scope, so the
// bytes are on disk before the caller reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FileFunctions, FileExistIsTrueOnlyForFiles)
{
    writeFile(scratch(QStringLiteral("a.txt")), "x");
    EXPECT_TRUE(bFunctions::FileExist(scratch(QStringLiteral("a.txt"))));
    EXPECT_FALSE(bFunctions::FileExist(scratch(QStringLiteral("missing.txt"))));
    // The scratch folder exists but is a folder, which FileExist must refuse; an empty path is
    // refused as well.
    EXPECT_FALSE(bFunctions::FileExist(testsupport::TestEnvironment::scratchFolder()));
    EXPECT_FALSE(bFunctions::FileExist(QString()));
}

TEST(FileFunctions, FileDeleteRemovesReadOnlyFilesAndIgnoresMissingOnes)
{
    const QString path = scratch(QStringLiteral("ro.txt"));
    writeFile(path, "x");
    // Leaving only owner read permission checks that FileDelete removes a file even when it is
    // read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    bFunctions::FileDelete(path);
    EXPECT_FALSE(QFile::exists(path));
    // Deleting a file that is not there must neither fail the test nor throw.
    bFunctions::FileDelete(scratch(QStringLiteral("missing.txt")));
    // A folder is not a file: left alone.
    bFunctions::FileDelete(testsupport::TestEnvironment::scratchFolder());
    EXPECT_TRUE(QDir(testsupport::TestEnvironment::scratchFolder()).exists());
}

TEST(FileFunctions, GetFileSize)
{
    writeFile(scratch(QStringLiteral("five.bin")), "12345");
    writeFile(scratch(QStringLiteral("empty.bin")), "");
    // The size comes back as a double, so 5 bytes compare as 5.0; an empty file and a missing one
    // both give 0.0 and cannot be told apart by this value.
    EXPECT_EQ(bFunctions::GetFileSize(scratch(QStringLiteral("five.bin"))), 5.0);
    EXPECT_EQ(bFunctions::GetFileSize(scratch(QStringLiteral("empty.bin"))), 0.0);
    EXPECT_EQ(bFunctions::GetFileSize(scratch(QStringLiteral("missing.bin"))), 0.0);
}

TEST(WorkFolder, CreatesElaborationAndAStampedFolder)
{
    // GetPercorsoTemporaneo without a folder argument works under the data folder and reports an
    // error when that folder is missing, so it is created first.
    ASSERT_TRUE(QDir().mkpath(platform::Paths::dataFolder()));
    QString error;
    const QString folder = bFunctions::GetPercorsoTemporaneo(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(folder.startsWith(platform::Paths::dataFolder() + QStringLiteral("Elaboration/")));
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QDir(folder).exists());
    // The last path segment is 15 characters with an underscore at index 8: eight characters, the
    // underscore, then six more.
    const QString name = QDir(folder).dirName();
    EXPECT_EQ(name.size(), 15);
    EXPECT_EQ(name.at(8), u'_');
}

TEST(WorkFolder, EveryCallGetsItsOwnFolderWithinTheSameSecond)
{
    ASSERT_TRUE(QDir().mkpath(platform::Paths::dataFolder()));
    QStringList folders;
    // Five calls in a row usually fall inside one second, so a name built only from the time would
    // repeat; removeDuplicates leaving five entries shows each call got a distinct folder.
    for (int i = 0; i < 5; ++i)
        folders << bFunctions::GetPercorsoTemporaneo();
    folders.removeDuplicates();
    EXPECT_EQ(folders.size(), 5);
    for (const QString& f : folders) {
        EXPECT_FALSE(f.isEmpty());
        EXPECT_TRUE(QDir(f).exists());
    }
}

TEST(WorkFolder, MissingDataFolderIsReportedAndNothingIsCreated)
{
    QString error;
    // Nothing creates the data folder here, so the call fails, fills the error and must not create
    // the data folder on the way.
    EXPECT_TRUE(bFunctions::GetPercorsoTemporaneo(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QDir(platform::Paths::dataFolder()).exists());
}

TEST(WorkFolder, ElaborationThatCannotBeAFolderIsReported)
{
    const QString data = scratch(QStringLiteral("data/"));
    ASSERT_TRUE(QDir().mkpath(data));
    // A plain file named Elaboration stands where the folder must go, so it cannot be created; the
    // overload taking the data folder is used and the error must name the blocking entry.
    writeFile(data + QStringLiteral("Elaboration"), "a file in the way");
    QString error;
    EXPECT_TRUE(bFunctions::GetPercorsoTemporaneo(data, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Elaboration")));
}

struct AddressCase
{
    const char* name;
    const char* address;
    bool navigable;
};

// Parameterised fixture: each AddressCase row becomes one test named by testsupport::CaseName,
// checking only the returned bool.
class NavigableAddress : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(NavigableAddress, OnlyWebAndMailLinks)
{
    EXPECT_EQ(bFunctions::IsNavigableAddress(QString::fromUtf8(GetParam().address)), GetParam().navigable);
}

// Only http, https and mailto with something after the scheme are accepted; scheme case and
// leading blanks do not matter and a blank inside the address does not prevent it, while file,
// ftp, javascript, a bare path, an http link without a host and a bare "mailto:" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigableAddress,
    ::testing::Values(
        AddressCase{"http", "http://www.example.com/help", true},
        AddressCase{"https", "https://example.com/a?b=c", true},
        AddressCase{"upperScheme", "HTTPS://example.com", true}, AddressCase{"mailto", "mailto:info@example.com", true},
        AddressCase{"mailtoWithSubject", "mailto:info@example.com?subject=Richiesta informazioni", true},
        AddressCase{"httpWithBlank", "http://example.com/guida utente.htm", true},
        AddressCase{"leadingBlanks", "  https://example.com", true}, AddressCase{"file", "file:///etc/passwd", false},
        AddressCase{"barePath", "/usr/bin/xterm", false}, AddressCase{"javascript", "javascript:alert(1)", false},
        AddressCase{"ftp", "ftp://example.com/x", false}, AddressCase{"httpWithoutHost", "http:///x", false},
        AddressCase{"emptyMailto", "mailto:", false}, AddressCase{"empty", "", false}),
    testsupport::CaseName());

TEST(Navigate, HandsOverWebAndMailLinksOnly)
{
    UrlRecorder recorder;
    // ftp and sftp also get the recorder so that a refused link handed over anyway would show up
    // in opened rather than reach the real desktop.
    for (const char* scheme : {"http", "https", "mailto", "ftp", "sftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    EXPECT_TRUE(bFunctions::Navigate(nullptr, QStringLiteral("https://example.com/guide")));
    EXPECT_TRUE(bFunctions::Navigate(nullptr, QStringLiteral("mailto:info@example.com")));
    EXPECT_FALSE(bFunctions::Navigate(nullptr, QStringLiteral("ftp://example.com/x")));
    EXPECT_FALSE(bFunctions::Navigate(nullptr, QStringLiteral("sftp://example.com/x")));
    // Handlers are removed before any ASSERT, so a failed assertion, which leaves the test early,
    // does not leave the recorder registered for later tests.
    for (const char* scheme : {"http", "https", "mailto", "ftp", "sftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Only the two accepted links reach the handler, in call order.
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened.at(0), QUrl(QStringLiteral("https://example.com/guide")));
    EXPECT_EQ(recorder.opened.at(1), QUrl(QStringLiteral("mailto:info@example.com")));
}

TEST(FormOnTop, CentresOnTheScreenAndStaysOnTop)
{
    QWidget w;
    w.resize(300, 200);
    bFunctions::FormOnTop(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = w.screen()->geometry();
    const QRect frame = w.frameGeometry();
    // Centring uses integer division of the spare room: on a screen 1920 wide at x 0 with a
    // 302-pixel frame the left edge is (1920 - 302) / 2 = 809.
    EXPECT_EQ(frame.x(), screen.x() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.y(), screen.y() + (screen.height() - frame.height()) / 2);
}

TEST(FormOnTop, LargerThanTheScreenGivesNegativeEdges)
{
    QWidget w;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A window wider and taller than the primary screen leaves negative spare room, so the same
    // formula puts its frame left of and above the screen origin.
    w.resize(screen.width() + 200, screen.height() + 100);
    bFunctions::FormOnTop(&w);
    EXPECT_LT(w.frameGeometry().x(), screen.x());
    EXPECT_LT(w.frameGeometry().y(), screen.y());
}

} // namespace
