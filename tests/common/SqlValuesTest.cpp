/*
 * Checks the helpers that turn values into SQL text. StrForSQL trims a value and doubles its
 * apostrophes. FormatoDB builds a literal from a value, a numeric type code and a nullable flag,
 * and can report failure through an optional bool. ValoreDB gives the plain value to bind instead
 * of a quoted literal. NVL swaps a missing value for a default. The FormatCase table runs many
 * literal cases through one parameterised test.
 */
#include "common/SqlValues.h"
#include "tests/support/CaseName.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using namespace bFunctions;

// StrForSQL changes a QString argument in place: after the call the caller's own string is also
// trimmed and has its apostrophes doubled. An int-typed variant built without a value yields an
// empty string and sets the failure flag.
TEST(StrForSqlTest, DoublesQuotesAndTrimsBlanks)
{
    QString v = QStringLiteral("  O'Brien ");
    EXPECT_EQ(StrForSQL(v), QStringLiteral("O''Brien"));
    EXPECT_EQ(v, QStringLiteral("O''Brien"));
    EXPECT_EQ(StrForSQL(QVariant(QStringLiteral("' "))), QStringLiteral("''"));
    EXPECT_EQ(StrForSQL(QVariant()), QString());
    bool failed = false;
    EXPECT_EQ(StrForSQL(QVariant(QMetaType::fromType<int>()), &failed), QString());
    EXPECT_TRUE(failed);
}

// The type codes used in the table below behave as 0 text, 1 whole number, 2 decimal, 3 date, 4
// yes/no and 5 time. Codes 7 and 9 fall outside these.
struct FormatCase
{
    const char* name;
    QVariant value;
    int type;
    bool nullable;
    const char* literal; // "<empty>" for no value
};

class FormatoDbTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatoDbTest, Literal)
{
    const FormatCase& c = GetParam();
    const QVariant r = FormatoDB(c.value, c.type, c.nullable);
    // The "<empty>" marker in the table stands for an invalid QVariant result, not for a literal.
    if (QByteArray(c.literal) == "<empty>")
        EXPECT_FALSE(r.isValid());
    else
        EXPECT_EQ(r.toString(), QString::fromUtf8(c.literal));
}

// A typed null QString variant, kept apart from an invalid QVariant and from an empty QString, so
// the cases can tell the three apart.
const QVariant Null(QMetaType::fromType<QString>());
// Worked cases: a whole number is floored, so 7.9 gives 7 and -2.5 gives -3. For decimals a dot is
// grouping and a comma is the decimal mark, so "1.234,5" gives 1234.5 and "45.46" gives 4546. For
// yes/no, true and -1 give 1 while 1 gives 0. An empty nullable value gives NULL even for the
// unknown code 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatoDbTest,
    ::testing::Values(
        FormatCase{"NullNullable", Null, 0, true, "NULL"},
        FormatCase{"EmptyNullableUnknownType", QString(), 9, true, "NULL"},
        FormatCase{"EmptyText", QString(), 0, false, "''"}, FormatCase{"EmptyWhole", QString(), 1, false, "0"},
        FormatCase{"EmptyDate", QString(), 3, false, "'1900-01-01'"},
        FormatCase{"EmptyTime", QString(), 5, false, "'00:00:00'"},
        FormatCase{"EmptyUnknown", QString(), 7, false, "<empty>"},
        FormatCase{"BlankIsNotEmpty", QStringLiteral(" "), 0, false, "' '"},
        FormatCase{"Apostrophe", QStringLiteral("it's"), 0, false, "'it''s'"},
        FormatCase{"WholeFloors", 7.9, 1, false, "7"}, FormatCase{"WholeFloorsNegative", -2.5, 1, false, "-3"},
        FormatCase{"DecimalWithGrouping", QStringLiteral("1.234,5"), 2, false, "1234.5"},
        FormatCase{"DecimalPointIsGrouping", QStringLiteral("45.46"), 2, false, "4546"},
        FormatCase{"Date", QDate(2024, 3, 5), 3, false, "'2024-03-05'"},
        FormatCase{"NoDate", QStringLiteral("abc"), 3, false, "'1900-01-01'"},
        FormatCase{"Time", QTime(14, 7, 9), 5, false, "'14:07:09'"}, FormatCase{"YesNoTrue", true, 4, false, "1"},
        FormatCase{"YesNoOneIsNotTrue", 1, 4, false, "0"}, FormatCase{"YesNoMinusOne", -1, 4, false, "1"}),
    testsupport::CaseName());

TEST(FormatoDbTest, WholeNumberFromTextThatIsNoNumberFails)
{
    bool failed = false;
    EXPECT_FALSE(FormatoDB(QStringLiteral("abc"), 1, false, &failed).isValid());
    EXPECT_TRUE(failed);
}

// Values at or beyond the signed 64-bit range (about 9.22e18) fail, as do "nan" and a 20-digit
// number. -9e18 is still in range and is written out in full.
TEST(FormatoDbTest, WholeNumberPastThe64BitRangeFails)
{
    for (const QString& text : {QStringLiteral("1e19"), QStringLiteral("-1e300"), QStringLiteral("nan"),
                                QStringLiteral("99999999999999999999")}) {
        bool failed = false;
        EXPECT_FALSE(FormatoDB(text, TipoIntero, false, &failed).isValid()) << text.toStdString();
        EXPECT_TRUE(failed) << text.toStdString();
    }
    // The flag starts true to show that a successful call writes false back instead of leaving it
    // unchanged.
    bool failed = true;
    EXPECT_EQ(FormatoDB(QStringLiteral("-9e18"), TipoIntero, false, &failed).toString(),
              QStringLiteral("-9000000000000000000"));
    EXPECT_FALSE(failed);
}

// Bound values carry no SQL quoting: the apostrophe stays single, a dd/MM/yyyy date turns into ISO
// form, and an empty nullable date binds as null.
TEST(ValoreDbTest, GivesBindableStoredForms)
{
    EXPECT_TRUE(ValoreDB(QString(), TipoData, true).isNull());
    EXPECT_EQ(ValoreDB(QStringLiteral("05/03/2024"), TipoData, false).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ValoreDB(QStringLiteral("it's"), TipoTesto, false).toString(), QStringLiteral("it's"));
}

// Only a missing value takes the default: an empty string is returned as it is, while a typed null
// or an invalid variant gets the default. Text that is present comes back trimmed.
TEST(NvlTest, DefaultsOnlyMissingValues)
{
    EXPECT_EQ(NVL(QString(), 5).toString(), QString());
    EXPECT_EQ(NVL(Null, 0).toInt(), 0);
    EXPECT_EQ(NVL(QVariant(), QStringLiteral("d")).toString(), QStringLiteral("d"));
    EXPECT_EQ(NVL(QStringLiteral("  word "), 0).toString(), QStringLiteral("word"));
    EXPECT_EQ(NVL(5, 0).toInt(), 5);
}

} // namespace
