/*
 * Tests ImportDefinition's definition-file format. toBytes writes a fixed sequence of numbered,
 * dot-padded label lines followed by one line per field link, as UTF-16 text with a byte-order
 * mark and CRLF endings. save and read round-trip the file into Entry values in file order. parse
 * skips lines whose label text it does not match and fails on bad numeric values. splitLink undoes
 * the backslash escaping of '|' in link parts.
 */
#include "main/import/ImportDefinition.h"
#include "platform/TextFile.h"
#include "tests/main/import/ImportFixture.h"

namespace {

// Every field is set so that each line of the layout is written. tableSql is left empty to show an
// empty value still writes its label. The second link's source holds a '|' to exercise escaping.
ImportDefinition sample()
{
    ImportDefinition d;
    d.type = 6;
    d.pathAccess = QStringLiteral("/data/old.mdb");
    d.tableAccess = QStringLiteral("K3Customers_");
    d.pathExcel = QStringLiteral("/data/book.xls");
    d.sheetExcel = QStringLiteral("K1_Foglio1");
    d.pathTxt = QStringLiteral("/data/list.txt");
    d.separator = QStringLiteral("\t");
    d.pathCsv = QStringLiteral("/data/list.csv");
    d.server = QStringLiteral("srv\\SQL");
    d.auth = 1;
    d.user = QStringLiteral("sa");
    d.database = QStringLiteral("Clienti");
    d.tableSql = QString();
    d.mode = 1;
    d.newGroup = false;
    d.groupName = QStringLiteral("New group");
    d.links = {{QStringLiteral("0"), QStringLiteral("E-mail"), QStringLiteral("email")},
               {QStringLiteral("A|B"), QStringLiteral("Ragione sociale"), QStringLiteral("rgs")}};
    return d;
}

} // namespace

TEST_F(ImportFixture, DefinitionFileIsWrittenByteForByte)
{
    // Both password lines come out with nothing after the colon. The tab separator is written raw.
    // In link lines the '|' inside a source becomes "\|", while the three parts are joined by bare
    // '|'.
    const QString expected = QStringLiteral("--- ### Query Import ### ---- \r\n"
                                            "01. Tipo importazione.......: 6\r\n"
                                            "--- ### Access ### ---------- \r\n"
                                            "02. Path database...........: /data/old.mdb\r\n"
                                            "03. Password................: \r\n"
                                            "04. Tabella.................: K3Customers_\r\n"
                                            "--- ### Excel ### ----------- \r\n"
                                            "05. Path file...............: /data/book.xls\r\n"
                                            "06. Foglio..................: K1_Foglio1\r\n"
                                            "--- ### Text File ### ------- \r\n"
                                            "07. Path file...............: /data/list.txt\r\n"
                                            "08. Separator...............: \t\r\n"
                                            "--- ### CVS File ### -------- \r\n"
                                            "09. Path file...............: /data/list.csv\r\n"
                                            "--- ### SQL ### ------------- \r\n"
                                            "10. Server..................: srv\\SQL\r\n"
                                            "11. Auth....................: 1\r\n"
                                            "12. Username................: sa\r\n"
                                            "13. Password................: \r\n"
                                            "14. Database................: Clienti\r\n"
                                            "15. Tabella.................: \r\n"
                                            "--- ### Parametri ### ------- \r\n"
                                            "16. Update/New metod........: 1\r\n"
                                            "17. Select/New group........: Select\r\n"
                                            "18. New group name..........: New group\r\n"
                                            "--- ### Match Campi ### ----- \r\n"
                                            "0|E-mail|email\r\n"
                                            "A\\|B|Ragione sociale|rgs\r\n");
    const QByteArray bytes = sample().toBytes();
    EXPECT_EQ(bytes, utf16(expected));
    // FF FE is the little-endian UTF-16 byte-order mark that ImportFixture::utf16 also writes.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Labels are padded with dots to a fixed width, so every non-empty line except the unpadded
    // link lines is at least 30 characters. The empty string left after the final CRLF is skipped.
    for (const QString& line : expected.split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty() && !line.contains(u'|')) {
            EXPECT_GE(line.size(), 30) << line.toStdString();
        }
    }
    ImportDefinition withNew = sample();
    withNew.newGroup = true;
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(withNew.toBytes().constData() + 2))
                    .contains(QStringLiteral("17. Select/New group........: New\r\n")));
}

TEST_F(ImportFixture, DefinitionFileReadsBackInFileOrder)
{
    const QString path = scratch(QStringLiteral("query.qimp"));
    QString error;
    ImportDefinition d = sample();
    d.groupName = QStringLiteral("  Spazi  ");
    ASSERT_TRUE(d.save(path, &error)) << error.toStdString();
    QList<ImportDefinition::Entry> entries;
    ASSERT_TRUE(ImportDefinition::read(path, &entries, &error)) << error.toStdString();
    // 18 numbered entries come first, then one entry per link.
    ASSERT_EQ(entries.size(), 18 + 2);
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(entries.at(n - 1).number, n);
    EXPECT_EQ(entries.at(0).value, QStringLiteral("6"));
    EXPECT_EQ(entries.at(7).value, QStringLiteral("\t")); // the separator keeps its blank
    EXPECT_EQ(entries.at(12).value, QString());           // no password
    // Leading and trailing spaces of a value survive the round trip.
    EXPECT_EQ(entries.at(17).value, QStringLiteral("  Spazi  "));
    EXPECT_EQ(entries.at(18).link.source, QStringLiteral("0"));
    EXPECT_EQ(entries.at(19).link.source, QStringLiteral("A|B"));
    EXPECT_EQ(entries.at(19).link.caption, QStringLiteral("Ragione sociale"));
    EXPECT_EQ(entries.at(19).link.field, QStringLiteral("rgs"));
}

// Shows parse tolerates unexpected lines but refuses bad values on numbered lines.
TEST_F(ImportFixture, DefinitionReaderPassesOverUnknownLinesAndRefusesBadNumbers)
{
    QList<ImportDefinition::Entry> entries;
    QString error;
    // Other case, other dots, an old password line and a short link line.
    ASSERT_TRUE(ImportDefinition::parse(QStringLiteral("01. tipo importazione.......: 3\r\n"
                                                       "02. Path database..........: x\r\n"
                                                       "13. Password................: secret\r\n"
                                                       "17. Select/New group........: select\r\n"
                                                       "--- ### Match Campi ### ----- \r\n"
                                                       "only|two\r\n"
                                                       "\r\n"
                                                       "Mail|E-mail|email\r\n"),
                                        &entries, &error));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).number, 13);
    EXPECT_EQ(entries.at(1).number, 17);
    // The value's case is kept as written.
    EXPECT_EQ(entries.at(1).value, QStringLiteral("select"));
    EXPECT_EQ(entries.at(2).link.field, QStringLiteral("email"));
    EXPECT_FALSE(ImportDefinition::parse(QStringLiteral("01. Tipo importazione.......: x\r\n"), &entries, &error));
    EXPECT_FALSE(ImportDefinition::parse(QStringLiteral("16. Update/New metod........: \r\n"), &entries, &error));
    EXPECT_FALSE(ImportDefinition::read(scratch(QStringLiteral("none.qimp")), &entries, &error));
    // The source string is a\\|b\|c|d. The escaped backslash before the first bar ends "a\", the
    // escaped bar stays inside "b|c", and the last bare bar splits off "d".
    EXPECT_EQ(ImportDefinition::splitLink(QStringLiteral("a\\\\|b\\|c|d")),
              (QStringList{QStringLiteral("a\\"), QStringLiteral("b|c"), QStringLiteral("d")}));
}
