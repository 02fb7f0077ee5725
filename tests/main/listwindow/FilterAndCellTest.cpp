/*
 * Tests how the filter bar builds SQL, how dates and times are read, and how cell edits are
 * converted and written. FilterBar keeps one text per column name. build walks the column list it
 * is given and adds a LIKE condition for text columns or an equality for date and time columns,
 * with the values in SqlFilter. It returns the columns whose text it refused and clears that text.
 * DateTimeInput reads dates in the locale's order with digits of any script. CellEdit::valueFor
 * turns a column and its text into an outcome, a stored value and a display text, and
 * CellEdit::write updates a single column of a single row.
 */
#include "ListFixture.h"

#include "main/listwindow/CellEdit.h"
#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/FilterBar.h"
#include "tests/support/CaseName.h"

namespace {

// Day-before-month and month-before-day locales, passed to every parse.
const QLocale DayFirst(QLocale::Italian, QLocale::Italy);
const QLocale MonthFirst(QLocale::English, QLocale::UnitedStates);

TEST(FilterBarTest, TextFilterMatchesAnywhereWithTheApostropheAsTyped)
{
    FilterBar bar;
    // The blanks around the text are trimmed, and the apostrophe stays as typed because the value
    // is bound rather than put into the SQL.
    bar.setText(QStringLiteral("ind"), QStringLiteral(" Via dell'Orto "));
    SqlFilter f;
    bar.build({QStringLiteral("id"), QStringLiteral("ind")}, &f, DayFirst);
    EXPECT_EQ(f.sql, QStringLiteral(" AND ind LIKE ? ESCAPE '\\'"));
    ASSERT_EQ(f.values.size(), 1);
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("%Via dell'Orto%"));
}

TEST(FilterBarTest, WildcardsInUserTextAreEscaped)
{
    FilterBar bar;
    bar.setText(QStringLiteral("email"), QStringLiteral("100%_a\\b"));
    SqlFilter f;
    bar.build({QStringLiteral("email")}, &f, DayFirst);
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("%100\\%\\_a\\\\b%"));
}

TEST(FilterBarTest, TwoColumnsGiveTwoConditionsInColumnOrder)
{
    FilterBar bar;
    bar.setText(QStringLiteral("cog"), QStringLiteral("rossi"));
    bar.setText(QStringLiteral("loc"), QStringLiteral("roma"));
    SqlFilter f;
    // The conditions follow the column list given to build (loc, then cog), not the order in which
    // setText was called.
    bar.build({QStringLiteral("loc"), QStringLiteral("cog")}, &f, DayFirst);
    EXPECT_EQ(f.sql, QStringLiteral(" AND loc LIKE ? ESCAPE '\\' AND cog LIKE ? ESCAPE '\\'"));
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("%roma%"));
}

TEST(FilterBarTest, IdFolderAndSelectionAreNeverFiltered)
{
    FilterBar bar;
    bar.setText(QStringLiteral("id"), QStringLiteral("5"));
    bar.setText(QStringLiteral("id_grp"), QStringLiteral("0"));
    bar.setText(QStringLiteral("sel"), QStringLiteral("1"));
    bar.setText(QStringLiteral("not_a_column"), QStringLiteral("x"));
    SqlFilter f;
    // not_a_column is passed as a column, yet it adds no condition, just like id, id_grp and sel.
    bar.build({QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel"), QStringLiteral("not_a_column")},
              &f, DayFirst);
    EXPECT_TRUE(f.isEmpty());
}

TEST(FilterBarTest, DateIsReadInTheLocaleOrderAndMatchedAsIso)
{
    FilterBar bar;
    bar.setText(QStringLiteral("data1"), QStringLiteral("13/02/2023"));
    SqlFilter f;
    // build returns the columns whose text it refused; here none. 13/02 is valid only because the
    // locale puts the day first.
    EXPECT_TRUE(bar.build({QStringLiteral("data1")}, &f, DayFirst).isEmpty());
    EXPECT_EQ(f.sql, QStringLiteral(" AND data1 = ?"));
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("2023-02-13"));
}

TEST(FilterBarTest, TextThatIsNoDateIsEmptiedAndAddsNothing)
{
    FilterBar bar;
    bar.setText(QStringLiteral("data2"), QStringLiteral("tomorrow"));
    SqlFilter f;
    // The refused column is reported, and its text is cleared from the bar.
    EXPECT_EQ(bar.build({QStringLiteral("data2")}, &f, DayFirst), QStringList{QStringLiteral("data2")});
    EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(bar.text(QStringLiteral("data2")).isEmpty());
}

TEST(FilterBarTest, TimeIsRewrittenInItsNormalForm)
{
    FilterBar bar;
    bar.setText(QStringLiteral("ora1"), QStringLiteral("9:5"));
    SqlFilter f;
    bar.build({QStringLiteral("ora1")}, &f, DayFirst);
    EXPECT_EQ(f.values.at(0).toString(), QStringLiteral("09:05:00"));
    // The bound value pads the hour to 09, while the bar shows 9:05:00 with an unpadded hour.
    EXPECT_EQ(bar.text(QStringLiteral("ora1")), QStringLiteral("9:05:00"));
}

// A NUL or a line break pasted into a filter cell is no part of the value:
// the value is neither cut at the NUL nor split.
TEST(FilterBarTest, ControlCharactersAreLeftOut)
{
    FilterBar bar;
    // The NUL is dropped, and each line break becomes a space. A cell holding only a tab and a
    // newline adds no condition, and the trailing space of "Via Roma " is trimmed from the bound
    // value.
    bar.setText(QStringLiteral("cog"), QString::fromUtf16(u"Ro\0ssi", 6));
    bar.setText(QStringLiteral("ind"), QStringLiteral("Via\r\nRoma\n"));
    bar.setText(QStringLiteral("loc"), QStringLiteral("\t\n"));
    EXPECT_EQ(bar.text(QStringLiteral("cog")), QStringLiteral("Rossi"));
    EXPECT_EQ(bar.text(QStringLiteral("ind")), QStringLiteral("Via Roma "));
    SqlFilter f;
    bar.build({QStringLiteral("cog"), QStringLiteral("ind"), QStringLiteral("loc")}, &f, DayFirst);
    EXPECT_EQ(f.values, (QVariantList{QStringLiteral("%Rossi%"), QStringLiteral("%Via Roma%")}));
}

TEST(FilterBarTest, DateAndTimeDigitsOfAnyScriptCountByTheirValue)
{
    FilterBar bar;
    bar.setText(QStringLiteral("data1"), QStringLiteral("15/06/\uff12\uff14"));
    bar.setText(QStringLiteral("ora1"), QStringLiteral("9:\u0663\u0660"));
    SqlFilter f;
    EXPECT_TRUE(bar.build({QStringLiteral("data1"), QStringLiteral("ora1")}, &f, DayFirst).isEmpty());
    // The case names these as a full-width year and Arabic-Indic minutes; they give 2024 and 30.
    EXPECT_EQ(f.values, (QVariantList{QStringLiteral("2024-06-15"), QStringLiteral("09:30:00")}));
    EXPECT_EQ(bar.text(QStringLiteral("ora1")), QStringLiteral("9:30:00"));
}

TEST(FilterBarTest, TextStaysWithItsColumnWhenColumnsMove)
{
    FilterBar bar;
    // The text is held by column name, so reordering the columns does not move it to loc.
    bar.setText(QStringLiteral("cap"), QStringLiteral("00100"));
    SqlFilter before;
    SqlFilter after;
    bar.build({QStringLiteral("cap"), QStringLiteral("loc")}, &before, DayFirst);
    bar.build({QStringLiteral("loc"), QStringLiteral("cap")}, &after, DayFirst);
    EXPECT_EQ(before.sql, after.sql);
    EXPECT_EQ(after.sql, QStringLiteral(" AND cap LIKE ? ESCAPE '\\'"));
}

// A date text, the locale order it is read in, and the expected ISO result.
struct DateCase
{
    const char* name;
    const char* text;
    bool dayFirst;
    const char* iso; // empty: no date
};

class DateInputTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(DateInputTest, ReadsTheDate)
{
    const DateCase& c = GetParam();
    const QDate d = DateTimeInput::parseDate(QString::fromUtf8(c.text), c.dayFirst ? DayFirst : MonthFirst);
    // An empty iso means the text must not parse.
    if (QByteArray(c.iso).isEmpty())
        EXPECT_FALSE(d.isValid());
    else
        EXPECT_EQ(DateTimeInput::isoDate(d), QString::fromLatin1(c.iso));
}

// A two-digit year 24 gives 2024. Dates that do not exist, words, empty text and a superscript
// digit are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateInputTest,
    ::testing::Values(DateCase{"DayFirst", "13/02/2023", true, "2023-02-13"},
                      DateCase{"MonthFirst", "02/13/2023", false, "2023-02-13"},
                      DateCase{"DayFirstRefusesMonth13", "02/13/2023", true, ""},
                      DateCase{"YearFirstWithDashes", "2023-02-13", true, "2023-02-13"},
                      DateCase{"TwoDigitYear", "1/3/24", true, "2024-03-01"},
                      DateCase{"ThirtyFirstOfFebruary", "31/02/2023", true, ""},
                      DateCase{"Words", "13 febbraio", true, ""}, DateCase{"Empty", "", true, ""},
                      // Digits of any script count by their value.
                      DateCase{"FullWidthYear", "15/06/\xEF\xBC\x92\xEF\xBC\x94", true, "2024-06-15"},
                      DateCase{"ArabicIndicDay", "\xD9\xA1\xD9\xA5/06/2024", true, "2024-06-15"},
                      DateCase{"DevanagariYearFirst", "\xE0\xA5\xA8\xE0\xA5\xA6\xE0\xA5\xA8\xE0\xA5\xAA-06-15", true,
                               "2024-06-15"},
                      DateCase{"SuperscriptIsNoDigit", "15/06/2\xC2\xB2", true, ""}),
    testsupport::CaseName());

// A column and its typed text, with the expected outcome and, for Written, the stored and shown
// forms.
struct CellCase
{
    const char* name;
    const char* column;
    const char* text;
    CellEdit::Outcome outcome;
    const char* stored; // "<null>" for NULL
    const char* shown;
};

class CellEditTest : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CellEditTest, ValueForm)
{
    const CellCase& c = GetParam();
    const CellEdit::Value v = CellEdit::valueFor(QString::fromLatin1(c.column), QString::fromUtf8(c.text), DayFirst);
    EXPECT_EQ(v.outcome, c.outcome);
    // Refused or not-editable cases have no value to compare.
    if (c.outcome != CellEdit::Outcome::Written)
        return;
    if (QByteArray(c.stored) == "<null>") {
        EXPECT_TRUE(v.value.isNull());
    } else {
        EXPECT_FALSE(v.value.isNull());
        EXPECT_EQ(v.value.toString(), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(v.display, QString::fromUtf8(c.shown));
}

// Text columns keep NULL, True and False as literal text. Dates and times are stored as ISO and
// padded times but shown in locale form. An empty date or a blank time stores NULL, and "9.5"
// reads as 9:05. id, id_grp and unknown names are NotEditable, and 11 characters are too long for
// cap.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellEditTest,
    ::testing::Values(
        CellCase{"PostCodeIsText", "cap", "00100", CellEdit::Outcome::Written, "00100", "00100"},
        CellCase{"ApostropheKept", "ind", " Via dell'Orto 3 ", CellEdit::Outcome::Written, "Via dell'Orto 3",
                 "Via dell'Orto 3"},
        CellCase{"NullIsText", "rgs", "NULL", CellEdit::Outcome::Written, "NULL", "NULL"},
        CellCase{"TrueIsText", "campo1", "True", CellEdit::Outcome::Written, "True", "True"},
        CellCase{"FalseIsText", "nom", "False", CellEdit::Outcome::Written, "False", "False"},
        CellCase{"EmptyTextIsEmpty", "nom", "", CellEdit::Outcome::Written, "", ""},
        CellCase{"DateDayFirst", "data1", "13/02/2023", CellEdit::Outcome::Written, "2023-02-13", "13/02/2023"},
        CellCase{"DateYearFirst", "data1", "2023-02-13", CellEdit::Outcome::Written, "2023-02-13", "13/02/2023"},
        CellCase{"DateInvalidIsRefused", "data2", "soon", CellEdit::Outcome::Invalid, "", ""},
        CellCase{"DateEmptyIsNull", "data3", "", CellEdit::Outcome::Written, "<null>", ""},
        CellCase{"TimeWithDot", "ora1", "9.5", CellEdit::Outcome::Written, "09:05:00", "9:05:00"},
        CellCase{"TimeInvalidIsRefused", "ora2", "25:00", CellEdit::Outcome::Invalid, "", ""},
        CellCase{"TimeEmptyIsNull", "ora3", " ", CellEdit::Outcome::Written, "<null>", ""},
        CellCase{"DateFullWidthYear", "data1", "15/06/\xEF\xBC\x92\xEF\xBC\x94", CellEdit::Outcome::Written,
                 "2024-06-15", "15/06/2024"},
        CellCase{"TimeArabicIndicMinutes", "ora1", "9:\xD9\xA3\xD9\xA0", CellEdit::Outcome::Written, "09:30:00",
                 "9:30:00"},
        CellCase{"SelChecked", "sel", "1", CellEdit::Outcome::Written, "1", "1"},
        CellCase{"SelUnchecked", "sel", "0", CellEdit::Outcome::Written, "0", "0"},
        CellCase{"IdNotWritten", "id", "7", CellEdit::Outcome::NotEditable, "", ""},
        CellCase{"FolderNotWritten", "id_grp", "3", CellEdit::Outcome::NotEditable, "", ""},
        CellCase{"UnknownColumn", "x; DROP TABLE tb_gruppi", "1", CellEdit::Outcome::NotEditable, "", ""},
        CellCase{"TooLongForItsColumn", "cap", "12345678901", CellEdit::Outcome::TooLong, "", ""}),
    testsupport::CaseName());

class CellWriteTest : public ListFixture
{
};

TEST_F(CellWriteTest, WritesOneColumnOfOneRow)
{
    const qint64 a = add(0, QStringLiteral("a@x.it"));
    const qint64 b = add(0, QStringLiteral("b@x.it"));
    // Only row a changes; row b's ind stays NULL.
    CellEdit::write(db, a, QStringLiteral("ind"), QStringLiteral("Via dell'Orto"));
    EXPECT_EQ(value(a, QStringLiteral("ind")).toString(), QStringLiteral("Via dell'Orto"));
    EXPECT_TRUE(value(b, QStringLiteral("ind")).isNull());
    // A write to id_grp leaves the folder at 0, so cell writes do not move rows between folders.
    CellEdit::write(db, a, QStringLiteral("id_grp"), 5);
    EXPECT_EQ(value(a, QStringLiteral("id_grp")).toLongLong(), 0);
}

} // namespace
