#include "ListFixture.h"

#include "main/listwindow/SearchCommands.h"
#include "main/listwindow/SearchConditions.h"
#include "tests/support/CaseName.h"

namespace {

const QStringList Ops = {QStringLiteral("uguale"),         QStringLiteral("contiene"),
                         QStringLiteral("diverso"),        QStringLiteral("maggiore"),
                         QStringLiteral("minore"),         QStringLiteral("maggiore o uguale"),
                         QStringLiteral("minore o uguale")};

SearchConditions conditions()
{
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
    EXPECT_TRUE(conditions().build({row("", {{1, "rossi"}})}, &f, &error));
    EXPECT_TRUE(f.isEmpty());
}

TEST(SearchBuildTest, FieldWithoutValuesAddsNothing)
{
    SqlFilter f;
    EXPECT_TRUE(conditions().build({row("Email", {{1, ""}, {0, "  "}})}, &f, nullptr));
    EXPECT_TRUE(f.isEmpty());
}

TEST(SearchBuildTest, PairsOfARowAreJoinedByOrAndRowsByAnd)
{
    SqlFilter f;
    EXPECT_TRUE(conditions().build({row("Email", {{1, "rossi"}, {0, "bianchi"}}), row("Cognome", {{2, " D'Angelo "}})},
                                   &f, nullptr));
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
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("2023-02-01"));
    EXPECT_EQ(f.values.at(1).toString(), QStringLiteral("09:05:00"));
    EXPECT_EQ(f.values.at(2).toInt(), 1);
}

TEST(SearchBuildTest, UnknownCaptionOrOperatorIsAnError)
{
    SqlFilter f;
    QString error;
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
    EXPECT_EQ(SearchConditions::normaliseValue(c.kind, &v), c.ok);
    EXPECT_EQ(v, QString::fromUtf8(c.result));
}

using K = SearchConditions::FieldKind;
INSTANTIATE_TEST_SUITE_P(Cases, SearchValueTest,
                         ::testing::Values(NormaliseCase{"EightDigitDate", K::Date, "01022023", "01/02/2023", true},
                                           NormaliseCase{"ImpossibleDate", K::Date, "31022023", "31/02/2023", false},
                                           NormaliseCase{"SixDigitTime", K::Time, "103000", "10:30:00", true},
                                           NormaliseCase{"DottedTime", K::Time, "10.30", "10:30", true},
                                           NormaliseCase{"Si", K::YesNo, "si", "Yes", true},
                                           NormaliseCase{"One", K::YesNo, "1", "Yes", true},
                                           NormaliseCase{"No", K::YesNo, "no", "No", true},
                                           NormaliseCase{"Zero", K::YesNo, "0", "No", true},
                                           NormaliseCase{"Other", K::YesNo, "forse", "forse", true},
                                           NormaliseCase{"TextUntouched", K::Text, "  x ", "  x ", true}),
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
    EXPECT_EQ(SearchCommands::moveOne(db, b, -2, QStringLiteral("Lista")), 0);
}

TEST_F(SearchCommandsTest, QuotesAndWildcardsInValuesAreOnlyData)
{
    add(0, QStringLiteral("a@x.it"));
    add(0, QStringLiteral("b%c@x.it"));
    SqlFilter f;
    ASSERT_TRUE(conditions().build({row("Email", {{1, "%"}}), row("Email", {{2, "' OR 1=1 --"}})}, &f, nullptr));
    EXPECT_EQ(SearchCommands::count(db, f), 1);
}

} // namespace
