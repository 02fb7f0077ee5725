/*
 * Checks the list's SQL helpers and the grid layout file that drives which columns are selected.
 * The SqlRoutines cases run against the fixture's list, with rows added through add(folder, email,
 * ...), and check results as well as the error text each helper returns through an optional
 * pointer: an empty table, a name that is not a list table, a file that is no database and a
 * missing file. The GridLayout cases write and read the layout file, which holds one "Col.NN:
 * width" line per column followed by one "Pos.NN: key" line per column. They also check that the
 * first columns can't be moved and that a file without them is refused.
 */
#include "ListFixture.h"

#include "main/listwindow/GridLayout.h"
#include "main/listwindow/SqlRoutines.h"
#include "platform/TextFile.h"

#include <QFile>

namespace {

// No set-up of its own: the list and the add() helper come from ListFixture.
class SqlRoutinesTest : public ListFixture
{
};

TEST_F(SqlRoutinesTest, GetLastIdGivesTheNewestRowAndZeroForAnEmptyTable)
{
    QString error;
    // The table is still empty here, so 0 comes back together with an error text instead of an id.
    EXPECT_EQ(SqlRoutines::GetLastID(db, QStringLiteral("tb_destinatari"), &error), 0);
    EXPECT_FALSE(error.isEmpty());
    add(0, QStringLiteral("a@x.it"));
    // add() returns the new row's id; the second row is the newest, so its id is what GetLastID
    // must give.
    const qint64 b = add(0, QStringLiteral("b@x.it"));
    // The error is cleared first, so the next check sees only what the second call wrote.
    error.clear();
    EXPECT_EQ(SqlRoutines::GetLastID(db, QStringLiteral("tb_destinatari"), &error), b);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(SqlRoutinesTest, GetLastIdRefusesATableOfNoList)
{
    QString error;
    // The name carries a second statement after a semicolon; the call gives 0, and tb_gruppi must
    // still exist afterwards.
    EXPECT_EQ(SqlRoutines::GetLastID(db, QStringLiteral("sqlite_master; DROP TABLE tb_gruppi"), &error), 0);
    EXPECT_TRUE(platform::Database::tables(db).contains(QStringLiteral("tb_gruppi")));
}

TEST_F(SqlRoutinesTest, TableExistsOnAListAndOnAFileThatIsNoDatabase)
{
    EXPECT_TRUE(SqlRoutines::TableExists(path, QStringLiteral("tb_gruppi")));
    // tb_blocklist is absent from the list, so a name that is merely plausible is not enough.
    EXPECT_FALSE(SqlRoutines::TableExists(path, QStringLiteral("tb_blocklist")));
    // A quoted condition as the name must not match any table.
    EXPECT_FALSE(SqlRoutines::TableExists(path, QStringLiteral("x' OR '1'='1")));
    const QString text = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/text.mdb");
    // The file has the list's extension but holds only text, so opening it as a database must fail
    // and fill in the error.
    ASSERT_TRUE(platform::TextFile::writeUtf16(text, QStringLiteral("not a database at all, just some text")));
    QString error;
    EXPECT_FALSE(SqlRoutines::TableExists(text, QStringLiteral("tb_gruppi"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A missing file also gives false; no error pointer is passed here.
    EXPECT_FALSE(SqlRoutines::TableExists(text + QStringLiteral(".missing"), QStringLiteral("tb_gruppi")));
}

TEST_F(SqlRoutinesTest, BlockListLookupIgnoresLetterCaseAndOtherFolders)
{
    // Folder -2 holds the blocked addresses; the folder 0 address must not count as blocked.
    add(-2, QStringLiteral("Spam@Example.com"));
    add(0, QStringLiteral("ok@example.com"));
    EXPECT_TRUE(SqlRoutines::Presente_in_BlockList(db, QStringLiteral("spam@example.com")));
    EXPECT_FALSE(SqlRoutines::Presente_in_BlockList(db, QStringLiteral("ok@example.com")));
    // An empty address matches nothing.
    EXPECT_FALSE(SqlRoutines::Presente_in_BlockList(db, QString()));
    EXPECT_FALSE(SqlRoutines::Presente_in_BlockList(db, QStringLiteral("' OR 1=1 --")));
    // The case of every letter is ignored, not only of A-Z.
    add(-2, QStringLiteral("\u00c4RZTE@Praxis.de"));
    EXPECT_TRUE(SqlRoutines::Presente_in_BlockList(db, QStringLiteral("\u00e4rzte@praxis.de")));
    // Dropping the umlaut makes a different address, so a loose match that strips accents would
    // fail here.
    EXPECT_FALSE(SqlRoutines::Presente_in_BlockList(db, QStringLiteral("arzte@praxis.de")));
}

TEST_F(SqlRoutinesTest, SelectListFollowsThePositionLinesOfTheLayoutFile)
{
    const QString layout = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/MainGrid.dll");
    // The Col lines hold widths and are not used for the column list; Pos.00 is empty and is
    // skipped, and " email " with its spaces becomes email.
    ASSERT_TRUE(platform::TextFile::writeLines(
        layout, {QStringLiteral("Col.00: 240"), QStringLiteral("Col.01: 0"), QStringLiteral("Col.02: 0"),
                 QStringLiteral("Col.03: 300"), QStringLiteral("Col.04: 2000"), QStringLiteral("Pos.00: "),
                 QStringLiteral("Pos.01: id"), QStringLiteral("Pos.02: id_grp"), QStringLiteral("Pos.03: sel"),
                 QStringLiteral("Pos.04:  email ")}));
    QStringList keys;
    // Keys are joined with ", " in Pos order, and the SELECT ends in "\r\n FROM tb_destinatari
    // \r\n".
    EXPECT_EQ(SqlRoutines::SELECT_TUTTI_CAMPI(layout, &keys),
              QStringLiteral("SELECT id, id_grp, sel, email\r\n FROM tb_destinatari \r\n"));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel"),
                                 QStringLiteral("email")}));
}

TEST_F(SqlRoutinesTest, SelectListRefusesColumnsTheListDoesNotHave)
{
    const QString layout = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/MainGrid.dll");
    ASSERT_TRUE(platform::TextFile::writeLines(layout, {QStringLiteral("Pos.01: id"), QStringLiteral("Pos.02: id_grp"),
                                                        QStringLiteral("Pos.03: sel"),
                                                        QStringLiteral("Pos.04: email FROM tb_gruppi --")}));
    QString error;
    // "email FROM tb_gruppi --" is no list column, so the whole column list is refused: empty text
    // plus an error.
    EXPECT_TRUE(SqlRoutines::SELECT_TUTTI_CAMPI(layout, nullptr, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // A missing layout file also gives empty text.
    EXPECT_TRUE(SqlRoutines::SELECT_TUTTI_CAMPI(layout + QStringLiteral("x"), nullptr, &error).isEmpty());
}

TEST(GridLayoutTest, RoundTripKeepsWidthsAndOrder)
{
    const QString file = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/MainGrid.dll");
    GridLayout g = GridLayout::defaultLayout();
    // The default layout has 32 columns, so the file holds 32 Col lines and then 32 Pos lines, 64
    // in all.
    ASSERT_EQ(g.columnCount(), 32);
    g.setWidth(5, 777);
    // Moving column 5 to position 8 takes its width along: after reading the file back, width(8)
    // is 777.
    ASSERT_TRUE(g.moveColumn(5, 8));
    ASSERT_TRUE(g.write(file, nullptr));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    ASSERT_EQ(lines.size(), 64);
    EXPECT_EQ(lines.at(0), QStringLiteral("Col.00: 240"));
    EXPECT_EQ(lines.at(32), QStringLiteral("Pos.00: "));
    EXPECT_EQ(lines.at(33), QStringLiteral("Pos.01: id"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The file starts with the bytes FF FE, so it is not written as plain 8-bit text.
    EXPECT_TRUE(raw.read(2) == QByteArray("\xff\xfe", 2));
    GridLayout back;
    QString error;
    ASSERT_TRUE(GridLayout::read(file, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.keys(), g.keys());
    EXPECT_EQ(back.widths(), g.widths());
    EXPECT_EQ(back.width(8), 777);
}

TEST(GridLayoutTest, IdFolderAndSelectionNeverMove)
{
    GridLayout g = GridLayout::defaultLayout();
    // Position 1 (id) can't be moved away, nor can another column be dropped on position 2 or 0.
    EXPECT_FALSE(g.moveColumn(1, 6));
    EXPECT_FALSE(g.moveColumn(6, 2));
    EXPECT_FALSE(g.moveColumn(6, 0));
    EXPECT_EQ(g.key(1), QStringLiteral("id"));
    EXPECT_EQ(g.key(3), QStringLiteral("sel"));
}

TEST(GridLayoutTest, AFileWithoutTheFixedColumnsIsRefused)
{
    const QString file = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/MainGrid.dll");
    ASSERT_TRUE(platform::TextFile::writeLines(
        file, {QStringLiteral("Pos.01: email"), QStringLiteral("Pos.02: id"), QStringLiteral("Pos.03: sel")}));
    GridLayout g;
    QString error;
    EXPECT_FALSE(GridLayout::read(file, &g, &error));
    // A Pos line whose number can't be read is refused as well.
    ASSERT_TRUE(platform::TextFile::writeLines(file, {QStringLiteral("Pos.xx: email")}));
    EXPECT_FALSE(GridLayout::read(file, &g, &error));
}

} // namespace
