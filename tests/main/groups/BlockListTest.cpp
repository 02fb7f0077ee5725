/*
 * Tests for exporting the block list to CSV and for cleaning blocked addresses out of the groups.
 * Rows are added to folders by id: -2 holds blocked rows, -1 and -3 are other fixed folders, 0 is
 * the root, and positive ids are groups. exportCsv writes only rows of folder -2, as 28 quoted
 * fields separated by semicolons, in UTF-16LE. clean moves group and root rows whose address
 * matches a blocked one into -1 and returns how many it moved.
 */
#include "GroupsFixture.h"

#include "main/groups/BlockList.h"

#include <QFile>
#include <QFileInfo>

namespace {

class BlockListTest : public GroupsFixture
{
protected:
    // Each test writes to the same scratch file name.
    QString out() const { return testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/block.csv"); }
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array, and readText's byte-order-mark check
        // then fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file as the export writes it: UTF-16LE after its byte-order mark.
    QString readText(const QString& file) const
    {
        const QByteArray bytes = read(file);
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << bytes.left(8).toHex().toStdString();
        // Two bytes are skipped for the mark, and the remaining bytes are read as 16-bit code
        // units. For example, 10 bytes give 4 characters.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }
};

TEST_F(BlockListTest, EmptyBlockListWritesNoFile)
{
    // A root row is present but nothing is in folder -2. The export reports success with empty set
    // and writes no file at all.
    add(0, QStringLiteral("a@x.it"));
    const BlockList::ExportResult r = BlockList::exportCsv(db, out(), QLocale::c());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(r.rows, 0);
    EXPECT_FALSE(QFileInfo::exists(out()));
}

TEST_F(BlockListTest, AddressOnlyRowGivesTwentyEightQuotedFields)
{
    // The address is trimmed and lands in field 13. The expected line is 12 empty fields, the
    // address, then 15 empty fields, each followed by a semicolon, and CRLF at the end.
    add(-2, QStringLiteral("  spam@x.it "));
    const BlockList::ExportResult r = BlockList::exportCsv(db, out(), QLocale::c());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 1);
    QString expected;
    for (int i = 0; i < 12; ++i)
        expected += QStringLiteral("\"\";");
    expected += QStringLiteral("\"spam@x.it\";");
    for (int i = 0; i < 15; ++i)
        expected += QStringLiteral("\"\";");
    expected += QStringLiteral("\r\n");
    EXPECT_EQ(readText(out()), expected);
}

TEST_F(BlockListTest, QuotesAreDoubledAndEveryRowWritten)
{
    // The name contains a quote and a semicolon. It is the first field of its line, and its inner
    // quotes come out doubled.
    const qint64 a = add(-2, QStringLiteral("a@x.it"), false, QStringLiteral("Caf\u00e9 \"Bar\"; s.r.l."));
    add(-2, QStringLiteral("a@x.it"));
    // A duplicate address and a row with no address are each still written, which gives 3 rows.
    // The root row is not written.
    add(-2, QString());
    add(0, QStringLiteral("not@x.it"));
    Q_UNUSED(a);
    const BlockList::ExportResult r = BlockList::exportCsv(db, out(), QLocale::c());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 3);
    const QString text = readText(out());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"Caf\u00e9 \"\"Bar\"\"; s.r.l.\";"))) << text.left(40).toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("not@x.it")));
}

// Addresses and names beyond the ANSI code page are written as stored, never
// as question marks.
TEST_F(BlockListTest, EveryScriptIsWrittenWhole)
{
    const QString cyrillic =
        QStringLiteral("\u0438\u0432\u0430\u043d@\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444");
    const QString chinese = QStringLiteral("\u738b\u4f1f@example.cn");
    const QString emoji = QStringLiteral("\U0001F600 Caf\u00e9 s.r.l.");
    add(-2, cyrillic);
    add(-2, chinese, false, emoji);
    const BlockList::ExportResult r = BlockList::exportCsv(db, out(), QLocale::c());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 2);
    const QString text = readText(out());
    EXPECT_TRUE(text.contains(QStringLiteral("\"") + cyrillic + QStringLiteral("\";")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"") + chinese + QStringLiteral("\";")));
    // The emoji name may be the first line or a later one, since the row order is not fixed here.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"\";\"") + emoji + QStringLiteral("\";")) ||
                text.contains(QStringLiteral("\r\n\"") + emoji + QStringLiteral("\";")))
        << text.toStdString();
    // Any '?' would mean a character was lost while converting to a narrower code page.
    EXPECT_FALSE(text.contains(u'?'));
}

TEST_F(BlockListTest, UnwritableFileIsReported)
{
    add(-2, QStringLiteral("a@x.it"));
    // The parent folders do not exist, so opening fails. The result carries an error text, and an
    // empty path fails as well.
    const QString bad = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/missing/dir/block.csv");
    const BlockList::ExportResult r = BlockList::exportCsv(db, bad, QLocale::c());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(BlockList::exportCsv(db, QString(), QLocale::c()).ok);
}

TEST_F(BlockListTest, CleaningMovesGroupRowsWithBlockedAddresses)
{
    const qint64 g1 = addGroup(QStringLiteral("G1"));
    const qint64 g2 = addGroup(QStringLiteral("G2"));
    // The blocked list holds two addresses that differ only in case, one with an apostrophe, one
    // null and one empty address.
    add(-2, QStringLiteral("Spam@X.it"));
    add(-2, QStringLiteral("spam@x.it"));
    add(-2, QStringLiteral("o'brien@x.it"));
    add(-2, QString());
    add(-2, QStringLiteral(""));
    const qint64 r1 = add(0, QStringLiteral("spam@x.it"));
    const qint64 r2 = add(g1, QStringLiteral("SPAM@x.IT"));
    const qint64 r3 = add(g2, QStringLiteral("spam@x.it"));
    const qint64 quote = add(g1, QStringLiteral("o'brien@x.it"));
    const qint64 noQuote = add(g1, QStringLiteral("obrien@x.it"));
    const qint64 empty = add(g1, QString());
    const qint64 blank = add(g1, QStringLiteral(""));
    const qint64 inBin = add(-1, QStringLiteral("spam@x.it"));
    const qint64 inSubs = add(-3, QStringLiteral("spam@x.it"));

    // Four rows move: r1 from the root, r2 and r3 from two groups with any mix of case, and the
    // apostrophe address, which is matched literally. noQuote does not match. Null and empty
    // blocked entries match nothing. Rows already in -1 or -3 stay where they are.
    EXPECT_EQ(BlockList::clean(db), 4);
    for (qint64 r : {r1, r2, r3, quote})
        EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), -1) << r;
    EXPECT_EQ(value(noQuote, QStringLiteral("id_grp")).toLongLong(), g1);
    EXPECT_EQ(value(empty, QStringLiteral("id_grp")).toLongLong(), g1);
    EXPECT_EQ(value(blank, QStringLiteral("id_grp")).toLongLong(), g1);
    EXPECT_EQ(value(inBin, QStringLiteral("id_grp")).toLongLong(), -1);
    EXPECT_EQ(value(inSubs, QStringLiteral("id_grp")).toLongLong(), -3);
    // The blocked rows themselves stay in -2, all 5 of them.
    EXPECT_EQ(count(QStringLiteral("id_grp = -2")), 5);
    // Nothing left to move a second time.
    EXPECT_EQ(BlockList::clean(db), 0);
}

// A blocked address matches the group rows that differ from it in the case
// of any letter, not only of A-Z.
TEST_F(BlockListTest, CleaningIgnoresTheCaseOfEveryLetter)
{
    const qint64 g1 = addGroup(QStringLiteral("G1"));
    add(-2, QStringLiteral("\u0418\u0412\u0410\u041d@Example.ru"));
    add(-2, QStringLiteral("\u00c4rzte@praxis.de"));
    // Three rows move: the lower-case and mixed-case Cyrillic rows, and the upper-case umlaut row.
    // The Latin "ivan" and the unaccented "arzte" do not match, so case is folded but letters are
    // not otherwise equated.
    const qint64 cyrillic = add(g1, QStringLiteral("\u0438\u0432\u0430\u043d@example.RU"));
    const qint64 mixed = add(0, QStringLiteral("\u0418\u0432\u0430\u043d@example.ru"));
    const qint64 umlaut = add(g1, QStringLiteral("\u00e4RZTE@PRAXIS.DE"));
    const qint64 latin = add(g1, QStringLiteral("ivan@example.ru"));
    const qint64 plain = add(g1, QStringLiteral("arzte@praxis.de"));
    const qint64 inBin = add(-1, QStringLiteral("\u00e4rzte@praxis.de"));

    EXPECT_EQ(BlockList::clean(db), 3);
    for (qint64 r : {cyrillic, mixed, umlaut})
        EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), -1) << r;
    EXPECT_EQ(value(latin, QStringLiteral("id_grp")).toLongLong(), g1);
    EXPECT_EQ(value(plain, QStringLiteral("id_grp")).toLongLong(), g1);
    EXPECT_EQ(value(inBin, QStringLiteral("id_grp")).toLongLong(), -1);
    EXPECT_EQ(BlockList::clean(db), 0);
}

} // namespace
