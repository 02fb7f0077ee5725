/*
 * Checks the folder layout that Paths reports against the roots TestEnvironment sets up. It also
 * checks that ensureFolders creates every standard subfolder, that path splitting treats both
 * slash kinds as separators, and that joinChild accepts only a single plain name inside a folder.
 * Folder getters are expected to end in a slash, so a subfolder path is built by plain
 * concatenation. The join cases run as one parameterised suite, and CaseName takes each generated
 * test's name from the case's name field.
 */
#include "platform/Paths.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::Paths;
using testsupport::TestEnvironment;

TEST(Paths, DataFolderLiesUnderTheDataRoot)
{
    // Folder paths come back with a trailing slash, so each expected value appends one to the
    // TestEnvironment root.
    EXPECT_EQ(Paths::dataRoot(), TestEnvironment::dataRoot() + u'/');
    EXPECT_EQ(Paths::dataFolder(), TestEnvironment::dataRoot() + QStringLiteral("/Quarvo System Data/Postmire 4/"));
    EXPECT_EQ(Paths::dataSubfolder(QStringLiteral("History")), Paths::dataFolder() + QStringLiteral("History/"));
    EXPECT_EQ(Paths::settingsFolder(), TestEnvironment::configFolder() + u'/');
}

TEST(Paths, EnsureFoldersCreatesTheStandardSubfolders)
{
    // ensureFolders must report success first; otherwise every existence check below would fail
    // for the same reason.
    ASSERT_TRUE(Paths::ensureFolders());
    for (const QString& sub : Paths::standardSubfolders())
        EXPECT_TRUE(QDir(Paths::dataSubfolder(sub)).exists()) << sub.toStdString();
}

TEST(Paths, SplitsAtBothSeparators)
{
    // Backslash and forward slash both split, so a drive such as "C:" comes out as its own first
    // element.
    EXPECT_EQ(
        Paths::splitPath(QStringLiteral("C:\\Dati/Liste\\a.mdb")),
        (QStringList{QStringLiteral("C:"), QStringLiteral("Dati"), QStringLiteral("Liste"), QStringLiteral("a.mdb")}));
    EXPECT_EQ(Paths::fileName(QStringLiteral("x\\y/Foto.JPG")), QStringLiteral("Foto.JPG"));
}

// One joinChild input. name labels the generated test, child is the name joined under
// /work/folder, and accepted says whether a result is expected.
struct JoinCase
{
    const char* name;
    QString child;
    bool accepted;
};

class PathsJoin : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(PathsJoin, KeepsNamesInsideTheFolder)
{
    // An empty optional means the child was refused. When it is accepted, the result is the
    // folder, one slash and the child unchanged.
    const auto r = Paths::joinChild(QStringLiteral("/work/folder"), GetParam().child);
    EXPECT_EQ(r.has_value(), GetParam().accepted);
    if (r) {
        EXPECT_EQ(*r, QStringLiteral("/work/folder/") + GetParam().child);
    }
}

// Only names that stay a single entry inside the folder pass. Dots inside a name are fine, but
// empty, blank, "." and ".." are refused. So are a leading ".." step with either separator, an
// absolute path and a drive prefix.
INSTANTIATE_TEST_SUITE_P(Cases, PathsJoin,
                         ::testing::Values(JoinCase{"plain", QStringLiteral("logo.png"), true},
                                           JoinCase{"dots_inside", QStringLiteral("a..b.png"), true},
                                           JoinCase{"empty", QString(), false},
                                           JoinCase{"blank", QStringLiteral("  "), false},
                                           JoinCase{"parent", QStringLiteral(".."), false},
                                           JoinCase{"dot", QStringLiteral("."), false},
                                           JoinCase{"relative_up", QStringLiteral("../x.png"), false},
                                           JoinCase{"backslash_up", QStringLiteral("..\\x.png"), false},
                                           JoinCase{"absolute", QStringLiteral("/etc/passwd"), false},
                                           JoinCase{"drive", QStringLiteral("C:x.png"), false}),
                         testsupport::CaseName());
