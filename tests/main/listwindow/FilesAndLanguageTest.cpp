/*
 * Tests list file handling and the language choice file. makeList builds a second list database on
 * a connection named "other"; it can add a tb_blocklist table, which checkFormat reports as
 * OldVersion. The openList tests check that the upgrade callback sees the new file before the
 * fixture connection is switched to it, and that a refused format or a throwing callback leaves
 * the current list open with its rows. Other tests cover the two-line path file, saving a
 * compacted copy through a ".tmp" file, compacting in place and the status text. The rest write
 * the language file and read back which code is ticked.
 */
#include "ListFixture.h"

#include "main/listwindow/LanguageChoice.h"
#include "main/listwindow/ListFileCommands.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

class ListFilesTest : public ListFixture
{
protected:
    QString makeList(const QString& name, bool oldVersion = false)
    {
        const QString p = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/') + name;
        {
            QSqlDatabase other = platform::Database::open(p, QStringLiteral("other"));
            ListDatabaseSchema::create(other);
            platform::Database::exec(other,
                                     QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (0, 'o@x.it')"));
            // The extra table is what makes checkFormat answer OldVersion in these tests.
            if (oldVersion)
                platform::Database::exec(other, QStringLiteral("CREATE TABLE tb_blocklist (id INTEGER)"));
        }
        platform::Database::close(QStringLiteral("other"));
        return p;
    }
};

TEST_F(ListFilesTest, FormatCheck)
{
    EXPECT_EQ(ListFileCommands::checkFormat(path), ListFileCommands::Format::Ok);
    EXPECT_EQ(ListFileCommands::checkFormat(makeList(QStringLiteral("old.mdb"), true)),
              ListFileCommands::Format::OldVersion);
    const QString text = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/t.mdb");
    // A UTF-16 text file with an ".mdb" name gives NotAList, so the name alone does not decide the
    // format.
    platform::TextFile::writeUtf16(text, QStringLiteral("hello"));
    EXPECT_EQ(ListFileCommands::checkFormat(text), ListFileCommands::Format::NotAList);
}

TEST_F(ListFilesTest, OpeningAnotherListUpgradesItFirstThenSwitches)
{
    const QString other = makeList(QStringLiteral("other.mdb"));
    bool upgraded = false;
    QString error;
    ASSERT_TRUE(ListFileCommands::openList(
        other, QString::fromLatin1(Conn),
        [&](const QSqlDatabase& d) {
            upgraded = true;
            EXPECT_EQ(d.databaseName(), other);
        },
        &error))
        << error.toStdString();
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(QSqlDatabase::database(QString::fromLatin1(Conn)).databaseName(), other);
    EXPECT_EQ(platform::Database::scalar(QSqlDatabase::database(QString::fromLatin1(Conn)),
                                         QStringLiteral("SELECT email FROM tb_destinatari"))
                  .toString(),
              QStringLiteral("o@x.it"));
}

TEST_F(ListFilesTest, ARefusedOrFailingListKeepsTheCurrentOne)
{
    add(0, QStringLiteral("mine@x.it"));
    const QString old = makeList(QStringLiteral("old.mdb"), true);
    QString error;
    ListFileCommands::Format format = ListFileCommands::Format::Ok;
    // An empty callback is passed. The older file is refused, and the reason comes back through
    // format.
    EXPECT_FALSE(ListFileCommands::openList(old, QString::fromLatin1(Conn), {}, &error, &format));
    EXPECT_EQ(format, ListFileCommands::Format::OldVersion);
    const QString other = makeList(QStringLiteral("other.mdb"));
    EXPECT_FALSE(ListFileCommands::openList(
        other, QString::fromLatin1(Conn),
        [](const QSqlDatabase& d) { throw platform::DatabaseError(d.databaseName(), {}, QStringLiteral("no")); },
        &error, &format));
    EXPECT_EQ(format, ListFileCommands::Format::Ok);
    const QSqlDatabase current = QSqlDatabase::database(QString::fromLatin1(Conn));
    EXPECT_EQ(current.databaseName(), path);
    EXPECT_EQ(platform::Database::scalar(current, QStringLiteral("SELECT email FROM tb_destinatari")).toString(),
              QStringLiteral("mine@x.it"));
}

TEST_F(ListFilesTest, PathFileHoldsTwoLines)
{
    const QString file = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/pathDBase.dll");
    // nullptr is passed for the error text.
    ASSERT_TRUE(ListFileCommands::writePathFile(file, QStringLiteral("/data/l.mdb"), nullptr));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    // The file holds a bracketed header line followed by the list path.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[Path database Postmire]"), QStringLiteral("/data/l.mdb")}));
}

TEST_F(ListFilesTest, SavedCopyReplacesTheTargetOnlyWhenComplete)
{
    add(0, QStringLiteral("a@x.it"));
    const QString target = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/copy.mdb");
    // The target already holds unrelated text, so a successful save has to replace it whole.
    platform::TextFile::writeUtf16(target, QStringLiteral("previous file"));
    QString error;
    ASSERT_TRUE(ListFileCommands::saveCompactedCopy(db, path, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tmp")));
    EXPECT_EQ(ListFileCommands::checkFormat(target), ListFileCommands::Format::Ok);
    // Saving onto the open list's own path fails and leaves its single row in place.
    EXPECT_FALSE(ListFileCommands::saveCompactedCopy(db, path, path, &error));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
    const QString nowhere = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/no/such/dir/x.mdb");
    EXPECT_FALSE(ListFileCommands::saveCompactedCopy(db, path, nowhere, &error));
}

TEST_F(ListFilesTest, CompactKeepsTheRowsAndReopens)
{
    // 200 rows are added, then the even ids are deleted, which leaves the 100 rows that are
    // counted after compacting.
    for (int i = 0; i < 200; ++i)
        add(0, QStringLiteral("r%1@x.it").arg(i));
    platform::Database::exec(db, QStringLiteral("DELETE FROM tb_destinatari WHERE id % 2 = 0"));
    // The fixture's handle is dropped so compact can close and reopen the connection by name; it
    // is then fetched again.
    db = QSqlDatabase();
    QString error;
    ASSERT_TRUE(ListFileCommands::compact(QString::fromLatin1(Conn), path, &error)) << error.toStdString();
    db = QSqlDatabase::database(QString::fromLatin1(Conn));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 100);
    EXPECT_FALSE(QFileInfo::exists(ListFileCommands::compactWorkPath(path)));
}

TEST(ListFileCommandsTest, CompactWorkFileIsNeverTheList)
{
    const struct
    {
        const char* list;
        const char* work;
    } cases[] = {
        {"/data/pmr_data.mdb", "/data/pmr_data_new.mdb"},
        {"/data/a.mdb.mdb", "/data/a_new.mdb_new.mdb"},
        {"/data/x.mdb/LIST.MDB", "/data/x.mdb/LIST.MDB_new.mdb"},
        {"/data/list", "/data/list_new.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFileCommands::compactWorkPath(QString::fromLatin1(c.list)), QString::fromLatin1(c.work))
            << c.list;
}

TEST_F(ListFilesTest, StatusTextHasThreeDecimals)
{
    // With the English locale the small test list shows "0." and three decimals. A missing file
    // gives a size of -1.
    const QString t = ListFileCommands::statusText(path, ListFileCommands::sizeMb(path), QLocale(QLocale::English));
    EXPECT_TRUE(t.startsWith(QStringLiteral("DB: (0.")));
    EXPECT_TRUE(t.endsWith(QStringLiteral(" Mb) ") + path));
    EXPECT_EQ(ListFileCommands::sizeMb(path + QStringLiteral("x")), -1);
}

TEST(LanguageChoiceTest, EnglishIsTwentyBytes)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder();
    ASSERT_TRUE(LanguageChoice::SelectLanguage(QStringLiteral("ENG"), folder));
    QFile f(folder + QStringLiteral("/LANGz.lng"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file written for ENG is exactly 20 bytes: a two-byte mark at the start and a line break
    // in two-byte units at the end.
    EXPECT_EQ(bytes.size(), 20);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xff\xfe", 2)));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    QString ticked;
    ASSERT_TRUE(LanguageChoice::CheckLanguage(folder, &ticked));
    EXPECT_EQ(ticked, QStringLiteral("ENG"));
}

TEST(LanguageChoiceTest, EachOfTheSixLanguagesIsTickedAfterItIsChosen)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder();
    // Each of the six codes is ticked again after being written into the same folder, and the
    // unknown code XXX is refused.
    EXPECT_EQ(LanguageChoice::codes().size(), 6);
    for (const QString& code : LanguageChoice::codes()) {
        ASSERT_TRUE(LanguageChoice::SelectLanguage(code, folder));
        QString ticked;
        ASSERT_TRUE(LanguageChoice::CheckLanguage(folder, &ticked));
        EXPECT_EQ(ticked, code) << code.toStdString();
    }
    EXPECT_FALSE(LanguageChoice::SelectLanguage(QStringLiteral("XXX"), folder));
}

TEST(LanguageChoiceTest, TrailingBlankTicksNothingAndMissingFileFails)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder();
    QString ticked;
    // With no file the check fails. A line with a trailing blank is read but matches no code, so
    // the check succeeds with nothing ticked.
    EXPECT_FALSE(LanguageChoice::CheckLanguage(folder, &ticked));
    platform::TextFile::writeLines(folder + QStringLiteral("/LANGz.lng"), {QStringLiteral("Italiano ")});
    ASSERT_TRUE(LanguageChoice::CheckLanguage(folder, &ticked));
    EXPECT_TRUE(ticked.isEmpty());
}

TEST(LanguageChoiceTest, HelpPagesPerLanguage)
{
    const QString site = QStringLiteral("https://example.test/");
    // With no video, ITA gives the site itself; the video pages are per language. Other codes, an
    // empty code or an empty site give an empty string.
    EXPECT_EQ(LanguageChoice::helpPage(QStringLiteral("ITA"), false, site), QStringLiteral("https://example.test/"));
    EXPECT_EQ(LanguageChoice::helpPage(QStringLiteral("ITA"), true, site),
              QStringLiteral("https://example.test/GuideVideo.asp"));
    EXPECT_EQ(LanguageChoice::helpPage(QStringLiteral("ENG"), true, site),
              QStringLiteral("https://example.test/video-tutorial.asp"));
    EXPECT_EQ(LanguageChoice::helpPage(QStringLiteral("ESP"), true, site),
              QStringLiteral("https://example.test/video-guias.asp"));
    for (const char* other : {"BRA", "RUS", "CIN", ""})
        EXPECT_TRUE(LanguageChoice::helpPage(QString::fromLatin1(other), false, site).isEmpty()) << other;
    EXPECT_TRUE(LanguageChoice::helpPage(QStringLiteral("ENG"), false, QString()).isEmpty());
}

} // namespace
