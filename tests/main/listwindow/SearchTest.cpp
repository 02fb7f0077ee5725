/*
 * Follows a search from typed conditions to SQL and onto the data. SearchConditions maps each
 * caption to a column and each operator label to SQL, normalises typed dates, times and yes/no
 * values, and build() turns rows into an SqlFilter holding a SQL fragment and its bound values.
 * SearchCommands then counts, selects and moves the matching recipients, and FilterBar builds the
 * same kind of filter from the grid's filter row. The fixture tests run on ListFixture's database,
 * where rows in groups -1, -2 and -3 are left out of searches.
 */
#include "ListFixture.h"

#include "main/listwindow/FilterBar.h"
#include "main/listwindow/SearchCommands.h"
#include "main/listwindow/SearchConditions.h"
#include "tests/support/CaseName.h"

#include <string_view>

using namespace std::string_view_literals;

namespace {

// row() and the cases index this list: 0 is uguale, 1 contiene, 2 diverso, 5 maggiore o uguale;
// the letter-case cases index it with SearchConditions' operator values, so both orders must
// agree.
const QStringList Ops = {QStringLiteral("uguale"),         QStringLiteral("contiene"),
                         QStringLiteral("diverso"),        QStringLiteral("maggiore"),
                         QStringLiteral("minore"),         QStringLiteral("maggiore o uguale"),
                         QStringLiteral("minore o uguale")};

SearchConditions conditions()
{
    // A caption typed in a row must match one of these exactly; an unknown one makes build() fail.
    return SearchConditions({{QStringLiteral("Invia"), QStringLiteral("sel")},
                             {QStringLiteral("Email"), QStringLiteral("email")},
                             {QStringLiteral("Cognome"), QStringLiteral("cog")},
                             {QStringLiteral("Data 1"), QStringLiteral("data1")},
                             {QStringLiteral("Ora 1"), QStringLiteral("ora1")}},
                            Ops);
}

SearchConditions::Row row(const char* caption, std::initializer_list<std::pair<int, const char*>> pairs)
{
    SearchConditions::Row r;
    r.caption = QString::fromUtf8(caption);
    // Pairs fill the operator and value slots in order; an index outside Ops gives an empty
    // operator, as QStringList::value returns a default string.
    int i = 0;
    for (const auto& p : pairs) {
        r.ops[i] = Ops.value(p.first);
        r.values[i] = QString::fromUtf8(p.second);
        ++i;
    }
    return r;
}

TEST(SearchBuildTest, NoFieldGivesNoCondition)
{
    SqlFilter f;
    QString error;
    // A row with no caption is skipped, so build() succeeds with an empty filter.
    EXPECT_TRUE(conditions().build({row("", {{1, "rossi"}})}, &f, &error));
    EXPECT_TRUE(f.isEmpty());
}

TEST(SearchBuildTest, FieldWithoutValuesAddsNothing)
{
    SqlFilter f;
    // A value of only spaces counts as empty, so a row without a real value adds nothing.
    EXPECT_TRUE(conditions().build({row("Email", {{1, ""}, {0, "  "}})}, &f, nullptr));
    EXPECT_TRUE(f.isEmpty());
}

TEST(SearchBuildTest, PairsOfARowAreJoinedByOrAndRowsByAnd)
{
    SqlFilter f;
    EXPECT_TRUE(conditions().build({row("Email", {{1, "rossi"}, {0, "bianchi"}}), row("Cognome", {{2, " D'Angelo "}})},
                                   &f, nullptr));
    // Contains wraps the value in % and uses LIKE with a backslash escape, equal and different
    // become = and <>; pairs within a row join with OR, rows with AND, and each fragment starts
    // with " AND " so it can follow an existing condition. Values are bound trimmed, so the
    // apostrophe is only data.
    EXPECT_EQ(f.sql, QStringLiteral(" AND (email LIKE ? ESCAPE '\\' OR email = ?) AND (cog <> ?)"));
    ASSERT_EQ(f.values.size(), 3);
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("%rossi%"));
    EXPECT_EQ(f.values.at(1).toString(), QStringLiteral("bianchi"));
    EXPECT_EQ(f.values.at(2).toString(), QStringLiteral("D'Angelo"));
}

TEST(SearchBuildTest, DatesTimesAndTheSelectionFlagAreBoundInStoredForm)
{
    SqlFilter f;
    EXPECT_TRUE(conditions().build(
        {row("Data 1", {{5, "01/02/2023"}}), row("Ora 1", {{0, "9:5"}}), row("Invia", {{0, "Yes"}})}, &f, nullptr));
    EXPECT_EQ(f.sql, QStringLiteral(" AND (data1 >= ?) AND (ora1 = ?) AND (sel = ?)"));
    // A date typed day first is bound as year-month-day, so 01/02/2023 becomes 2023-02-01; 9:5 is
    // padded and given seconds, and Yes is bound as 1.
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("2023-02-01"));
    EXPECT_EQ(f.values.at(1).toString(), QStringLiteral("09:05:00"));
    EXPECT_EQ(f.values.at(2).toInt(), 1);
}

TEST(SearchBuildTest, DateAndTimeDigitsOfAnyScriptCountByTheirValue)
{
    SqlFilter f;
    EXPECT_TRUE(conditions().build(
        {row("Data 1", {{0, "15/06/\xEF\xBC\x92\xEF\xBC\x94"}}), row("Ora 1", {{0, "9:\xD9\xA3\xD9\xA0"}})}, &f,
        nullptr));
    EXPECT_EQ(f.values, (QVariantList{QStringLiteral("2024-06-15"), QStringLiteral("09:30:00")}));
}

TEST(SearchBuildTest, UnknownCaptionOrOperatorIsAnError)
{
    SqlFilter f;
    QString error;
    // A caption outside the map fails with an error text, and so does an operator outside Ops.
    EXPECT_FALSE(conditions().build({row("Campo rinominato", {{0, "x"}})}, &f, &error));
    EXPECT_FALSE(error.isEmpty());
    SearchConditions::Row r = row("Email", {{0, "x"}});
    r.ops[0] = QStringLiteral("somiglia a");
    EXPECT_FALSE(conditions().build({r}, &f, &error));
}

struct NormaliseCase
{
    const char* name;
    SearchConditions::FieldKind kind;
    const char* typed;
    const char* result;
    bool ok;
};

class SearchValueTest : public ::testing::TestWithParam<NormaliseCase>
{
};

TEST_P(SearchValueTest, Normalises)
{
    const NormaliseCase& c = GetParam();
    QString v = QString::fromUtf8(c.typed);
    // normaliseValue rewrites the value in place and returns whether it is valid; the rewritten
    // text is checked even when it is not.
    EXPECT_EQ(SearchConditions::normaliseValue(c.kind, &v), c.ok);
    EXPECT_EQ(v, QString::fromUtf8(c.result));
}

using K = SearchConditions::FieldKind;
// Eight digits are read as ddmmyyyy, and 31022023 is reformatted as 31/02/2023 yet reported
// invalid. A dotted time gets a colon but no seconds, while six digits get both. si and 1 become
// Yes, no and 0 become No, other words stay and still count as valid, and text is left as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchValueTest,
    ::testing::Values(NormaliseCase{"EightDigitDate", K::Date, "01022023", "01/02/2023", true},
                      NormaliseCase{"ImpossibleDate", K::Date, "31022023", "31/02/2023", false},
                      NormaliseCase{"SixDigitTime", K::Time, "103000", "10:30:00", true},
                      NormaliseCase{"DottedTime", K::Time, "10.30", "10:30", true},
                      NormaliseCase{"Si", K::YesNo, "si", "Yes", true},
                      NormaliseCase{"One", K::YesNo, "1", "Yes", true}, NormaliseCase{"No", K::YesNo, "no", "No", true},
                      NormaliseCase{"Zero", K::YesNo, "0", "No", true},
                      NormaliseCase{"Other", K::YesNo, "forse", "forse", true},
                      NormaliseCase{"TextUntouched", K::Text, "  x ", "  x ", true},
                      NormaliseCase{"FullWidthDate", K::Date,
                                    "\xEF\xBC\x91\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x96"
                                    "2024",
                                    "15/06/2024", true},
                      NormaliseCase{"ArabicIndicTime", K::Time, "9.\xD9\xA3\xD9\xA0", "9:30", true}),
    testsupport::CaseName());

class SearchCommandsTest : public ListFixture
{
};

TEST_F(SearchCommandsTest, SearchCoversGroupsAndRootButNoFixedFolder)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    add(0, QStringLiteral("rossi@x.it"));
    add(g, QStringLiteral("rossi@y.it"));
    add(-1, QStringLiteral("rossi@bin.it"));
    add(-2, QStringLiteral("rossi@block.it"));
    add(-3, QStringLiteral("rossi@new.it"));
    SqlFilter f;
    ASSERT_TRUE(conditions().build({row("Email", {{1, "rossi"}})}, &f, nullptr));
    // Of the five rossi rows only the ones in root (0) and in group g count; the empty filter
    // gives the same 2.
    EXPECT_EQ(SearchCommands::count(db, f), 2);
    EXPECT_EQ(SearchCommands::count(db, SqlFilter()), 2);
}

TEST_F(SearchCommandsTest, MovesActOnFoundRowsRootIncludedAndReportTrueCounts)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 inRoot = add(0, QStringLiteral("rossi@x.it"), true);
    const qint64 inGroup = add(g, QStringLiteral("rossi@y.it"), true);
    const qint64 unselected = add(g, QStringLiteral("rossi@z.it"), false);
    add(g, QStringLiteral("bianchi@z.it"), true);
    SqlFilter f;
    ASSERT_TRUE(conditions().build({row("Email", {{1, "rossi"}})}, &f, nullptr));
    EXPECT_EQ(SearchCommands::moveFound(db, f, -1, true, QStringLiteral("Lista")), 2);
    EXPECT_EQ(value(inRoot, QStringLiteral("id_grp")).toLongLong(), -1);
    EXPECT_EQ(value(inRoot, QStringLiteral("delete_group_id")).toLongLong(), 0);
    EXPECT_EQ(value(inRoot, QStringLiteral("delete_group_nome")).toString(), QStringLiteral("Lista"));
    EXPECT_EQ(value(inGroup, QStringLiteral("delete_group_nome")).toString(), QStringLiteral("Clienti"));
    EXPECT_EQ(value(unselected, QStringLiteral("id_grp")).toLongLong(), g);
    // The call with false moves the one remaining hit, so afterwards only bianchi is left in root
    // or a group.
    EXPECT_EQ(SearchCommands::moveFound(db, f, -2, false, QStringLiteral("Lista")), 1);
    EXPECT_EQ(value(unselected, QStringLiteral("id_grp")).toLongLong(), -2);
    EXPECT_EQ(count(QStringLiteral("id_grp >= 0")), 1);
}

TEST_F(SearchCommandsTest, SelectAllHitsAndMoveOne)
{
    add(0, QStringLiteral("rossi@x.it"));
    const qint64 b = add(0, QStringLiteral("rossi@y.it"));
    add(0, QStringLiteral("verdi@y.it"));
    SqlFilter f;
    ASSERT_TRUE(conditions().build({row("Email", {{1, "rossi"}})}, &f, nullptr));
    EXPECT_EQ(SearchCommands::setSelection(db, f, true), 2);
    EXPECT_EQ(count(QStringLiteral("sel <> 0")), 2);
    EXPECT_EQ(SearchCommands::moveOne(db, b, -2, QStringLiteral("Lista")), 1);
    EXPECT_EQ(value(b, QStringLiteral("id_grp")).toLongLong(), -2);
    // Moving the same row again returns 0, since it is already in -2.
    EXPECT_EQ(SearchCommands::moveOne(db, b, -2, QStringLiteral("Lista")), 0);
}

struct FoldSearchCase
{
    const char* name;
    int op;
    std::u16string_view value; // may hold a NUL
    qint64 found;
};

class SearchLetterCaseTest : public ListFixture, public ::testing::WithParamInterface<FoldSearchCase>
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // Nine rows share one email and differ only in surname, which is written after add; every
        // count below is out of these nine.
        for (const char16_t* surname : {u"Citt\u00e0", u"CITT\u00c0", u"citta", u"\u0418\u0432\u0430\u043d",
                                        u"\u0418\u0412\u0410\u041d", u"Ivan", u"\u00c4rzte", u"\u00e4RZTE", u"Rossi"}) {
            const qint64 id = add(0, QStringLiteral("x@example.com"));
            platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET cog = ? WHERE id = ?"),
                                     {QString::fromUtf16(surname), id});
        }
    }
};

// "Equal", "contains" and the other operators ignore the case of every
// letter, as the filter does; a NUL pasted into the value does not cut it.
TEST_P(SearchLetterCaseTest, FindsEveryLetterCase)
{
    const FoldSearchCase& c = GetParam();
    SearchConditions::Row r;
    r.caption = QStringLiteral("Cognome");
    r.ops[0] = Ops.value(c.op);
    // The value is built with its explicit length so a NUL inside it is kept.
    r.values[0] = QString::fromUtf16(c.value.data(), static_cast<qsizetype>(c.value.size()));
    SqlFilter f;
    ASSERT_TRUE(conditions().build({r}, &f, nullptr));
    EXPECT_EQ(SearchCommands::count(db, f), c.found) << f.sql.toStdString();

    // The filter bar over the same column.
    if (c.op == SearchConditions::Contains) {
        // For contains, the filter bar on the same column must find the same rows.
        FilterBar bar;
        bar.setText(QStringLiteral("cog"), r.values[0]);
        SqlFilter fb;
        bar.build({QStringLiteral("cog")}, &fb);
        // fb.sql is appended straight after "id_grp >= 0", so it covers the same root and group
        // rows that SearchCommands::count does.
        EXPECT_EQ(count(QStringLiteral("id_grp >= 0") + fb.sql, fb.values), c.found) << fb.sql.toStdString();
    }
}

// Counts trace from the nine surnames: "IT" occurs, in some letter case, only in the three that
// begin Citt, CITT and citt, giving 3; ROSSI finds only Rossi; different leaves out the two rows
// the equal case finds, 9 − 2 = 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchLetterCaseTest,
    ::testing::Values(FoldSearchCase{"equalAccented", SearchConditions::Equal, u"citt\u00e0"sv, 2},
                      FoldSearchCase{"equalCyrillic", SearchConditions::Equal, u"\u0438\u0432\u0430\u043d"sv, 2},
                      FoldSearchCase{"equalAscii", SearchConditions::Equal, u"ROSSI"sv, 1},
                      FoldSearchCase{"containsAccented", SearchConditions::Contains, u"TT\u00e0"sv, 2},
                      FoldSearchCase{"containsCyrillic", SearchConditions::Contains, u"\u0432\u0430"sv, 2},
                      FoldSearchCase{"containsUmlaut", SearchConditions::Contains, u"\u00e4rz"sv, 2},
                      FoldSearchCase{"containsAscii", SearchConditions::Contains, u"IT"sv, 3},
                      FoldSearchCase{"differentAccented", SearchConditions::Different, u"CITT\u00e0"sv, 7},
                      FoldSearchCase{"lessOrEqualAccented", SearchConditions::LessOrEqual, u"CITT\u00c0"sv, 3},
                      FoldSearchCase{"containsWithNul", SearchConditions::Contains, u"Ro\0ssi"sv, 1}),
    testsupport::CaseName());

TEST_F(SearchCommandsTest, QuotesAndWildcardsInValuesAreOnlyData)
{
    add(0, QStringLiteral("a@x.it"));
    add(0, QStringLiteral("b%c@x.it"));
    SqlFilter f;
    ASSERT_TRUE(conditions().build({row("Email", {{1, "%"}}), row("Email", {{2, "' OR 1=1 --"}})}, &f, nullptr));
    EXPECT_EQ(SearchCommands::count(db, f), 1);
}

} // namespace
