/*
 * Table-driven checks of the text helpers in bFunctions: e-mail syntax, percent coding of a few
 * characters, time and date formatting, and parsing of typed times. Each parameterised suite keeps
 * its cases in a plain struct whose first field names the generated test through
 * testsupport::CaseName, and a single TEST_P body compares every column with what the helper
 * returns.
 */
#include "common/bFunctions.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct EmailCase
{
    const char* name;
    const char* address;
    bool valid;
};

// Each EmailCase row is one test; the address is printed on failure so the failing row is easy to
// find.
class EmailSyntax : public ::testing::TestWithParam<EmailCase>
{
};

TEST_P(EmailSyntax, Check)
{
    EXPECT_EQ(bFunctions::ConvalidaEmail(QString::fromUtf8(GetParam().address)), GetParam().valid)
        << GetParam().address;
}

// The rows pin down the accepted form: one @, a local part of letters, digits and many unquoted
// symbols including + and an apostrophe but no comma, blank or quote, and a domain of letters,
// digits and dashes with at least one dot. Dots may not start, end or double in either part, no
// blank or newline may surround the address, only ASCII passes, and the last domain label needs
// two or more letters: 11 letters pass, 64 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmailSyntax,
    ::testing::Values(
        EmailCase{"plain", "mario.rossi@example.it", true}, EmailCase{"capitals", "Mario.Rossi@Example.COM", true},
        EmailCase{"underscoreEqualsDash", "a_b=c-d@mail-host.example.org", true},
        EmailCase{"ampersandIsRemoved", "tom&jerry@example.com", true},
        EmailCase{"plusInLocalPart", "mario+news@example.com", true},
        EmailCase{"apostropheInLocalPart", "o'brien@example.com", true},
        EmailCase{"apostropheAndDot", "sean.o'brien@example.ie", true},
        EmailCase{"otherUnquotedCharacters", "a!b#c$d%e*f/g?h^i`j{k|l}m~n@example.com", true},
        EmailCase{"apostropheInDomain", "obrien@o'example.com", false},
        EmailCase{"commaInLocalPart", "a,b@example.com", false}, EmailCase{"angleBrackets", "<a@example.com>", false},
        EmailCase{"quotedLocalPart", "\"a b\"@example.com", false},
        EmailCase{"longTopLevelDomain", "info@studio.photography", true},
        EmailCase{"fiveLetterDomain", "info@example.email", true}, EmailCase{"twoLetterDomain", "a@b.it", true},
        EmailCase{"digitsInDomain", "x@123.example.de", true}, EmailCase{"oneLetterTld", "a@example.c", false},
        EmailCase{"noAt", "example.com", false}, EmailCase{"twoAts", "a@b@example.com", false},
        EmailCase{"noDomainDot", "a@localhost", false}, EmailCase{"blankInside", "mario rossi@example.com", false},
        EmailCase{"leadingBlank", " a@example.com", false}, EmailCase{"trailingBlank", "a@example.com ", false},
        EmailCase{"trailingNewline", "a@example.com\n", false}, EmailCase{"plusInDomain", "a@exa+mple.com", false},
        EmailCase{"nonAscii",
                  "mar\xC3\xAC"
                  "a@example.com",
                  false},
        EmailCase{"leadingDotLocal", ".mario@example.com", false},
        EmailCase{"trailingDotLocal", "mario.@example.com", false},
        EmailCase{"doubledDotLocal", "mario..rossi@example.com", false},
        EmailCase{"leadingDotDomain", "mario@.example.com", false},
        EmailCase{"doubledDotDomain", "mario@example..com", false},
        EmailCase{"trailingDotDomain", "mario@example.com.", false}, EmailCase{"emptyLocal", "@example.com", false},
        EmailCase{"empty", "", false},
        EmailCase{"tooLongTld", "a@example.abcdefghabcdefghabcdefghabcdefghabcdefghabcdefghabcdefghabcdefgh", false}),
    testsupport::CaseName());

TEST(SpecialChars, SixCharactersArePercentCoded)
{
    // Percent, blank, equals, ampersand, hash and plus become %25, %20, %3D, %26, %23 and %2B; the
    // percent in "50%" is coded, the ones produced by the other replacements are left alone.
    EXPECT_EQ(bFunctions::ReplaceSpecialChar(QStringLiteral("50% a=b & c#d + e")),
              QStringLiteral("50%25%20a%3Db%20%26%20c%23d%20%2B%20e"));
    // Percent signs brought in by later steps are not coded again.
    EXPECT_EQ(bFunctions::ReplaceSpecialChar(QStringLiteral("%=")), QStringLiteral("%25%3D"));
    // Every other character, including ?, /, CR, LF and non-ASCII letters, passes through
    // unchanged, and a null string gives a null string.
    EXPECT_EQ(bFunctions::ReplaceSpecialChar(QStringLiteral("a?b/c\r\nè")), QStringLiteral("a?b/c\r\nè"));
    EXPECT_EQ(bFunctions::ReplaceSpecialChar(QString()), QString());
}

TEST(MyTime, ElevenCharactersWithTruncatedHundredths)
{
    EXPECT_EQ(bFunctions::MyTime(QTime(0, 0, 0, 0)), QStringLiteral("00.00.00,00"));
    // Hundredths are the milliseconds divided by ten and cut, not rounded: 71 ms gives 07, 999 ms
    // gives 99 rather than carrying into the next second, and 500 ms gives 50.
    EXPECT_EQ(bFunctions::MyTime(QTime(9, 5, 3, 71)), QStringLiteral("09.05.03,07"));
    EXPECT_EQ(bFunctions::MyTime(QTime(23, 59, 59, 999)), QStringLiteral("23.59.59,99"));
    EXPECT_EQ(bFunctions::MyTime(QTime(12, 0, 1, 500)), QStringLiteral("12.00.01,50"));
    // With no argument only the fixed length is checked, since the formatted time changes between
    // runs.
    EXPECT_EQ(bFunctions::MyTime().size(), 11);
}

TEST(SetDateENG, MonthDayYearWithoutLeadingZeros)
{
    // Neither month nor day is zero-padded, whichever of them has one digit.
    EXPECT_EQ(bFunctions::SetDateENG(QDate(2026, 12, 3)), QStringLiteral("12/3/2026"));
    EXPECT_EQ(bFunctions::SetDateENG(QDate(2027, 1, 25)), QStringLiteral("1/25/2027"));
    EXPECT_EQ(bFunctions::SetDateENG(QDate(2026, 3, 1)), QStringLiteral("3/1/2026"));
    EXPECT_EQ(bFunctions::SetDateENG(QDate(2026, 12, 31)), QStringLiteral("12/31/2026"));
}

// One row checks IsTime and FormatTime at once: text is the typed input, isTime what IsTime must
// answer, and withStops and withColons what FormatTime returns with true and with false.
struct TimeCase
{
    const char* name;
    const char* text;
    bool isTime;
    const char* withStops;
    const char* withColons;
};

class TypedTime : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TypedTime, CheckAndFormat)
{
    const TimeCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(bFunctions::IsTime(text), c.isTime);
    // Missing seconds become 00 and single-digit pieces gain a leading zero, so "7.5" becomes
    // 07.05.00.
    EXPECT_EQ(bFunctions::FormatTime(text, true), QString::fromUtf8(c.withStops));
    EXPECT_EQ(bFunctions::FormatTime(text, false), QString::fromUtf8(c.withColons));
}

// Hours run 0 to 23 and minutes 0 to 59, one separator kind is used throughout, and at least hours
// and minutes are needed. Any text IsTime refuses, including 24:00 and 10:60, formats as all zeros
// in both styles, so FormatTime alone does not tell an invalid entry from midnight.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTime,
    ::testing::Values(TimeCase{"colonHoursMinutes", "14:30", true, "14.30.00", "14:30:00"},
                      TimeCase{"stopHoursMinutes", "14.30", true, "14.30.00", "14:30:00"},
                      TimeCase{"singleDigits", "7.5", true, "07.05.00", "07:05:00"},
                      TimeCase{"withSeconds", "9:05:07", true, "09.05.07", "09:05:07"},
                      TimeCase{"midnight", "0:00", true, "00.00.00", "00:00:00"},
                      TimeCase{"lastMinute", "23:59:59", true, "23.59.59", "23:59:59"},
                      // Pieces keep their blanks: the leading blanks stay in the hours.
                      TimeCase{"leadingBlanks", "  7:15", true, " 7.15.00", " 7:15:00"},
                      TimeCase{"hour24", "24:00", false, "00.00.00", "00:00:00"},
                      TimeCase{"minute60", "10:60", false, "00.00.00", "00:00:00"},
                      TimeCase{"mixedSeparators", "14:30.15", false, "00.00.00", "00:00:00"},
                      TimeCase{"hoursOnly", "7", false, "00.00.00", "00:00:00"},
                      TimeCase{"letters", "abc", false, "00.00.00", "00:00:00"},
                      TimeCase{"letterFirst", "x7:15", false, "00.00.00", "00:00:00"},
                      TimeCase{"colonFirst", ":30", false, "00.00.00", "00:00:00"},
                      TimeCase{"empty", "", false, "00.00.00", "00:00:00"},
                      // Digits of other scripts count by their value.
                      TimeCase{"arabicIndicDigits", "9:\xD9\xA3\xD9\xA0", true, "09.30.00", "09:30:00"},
                      TimeCase{"fullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x98.\xEF\xBC\x90\xEF\xBC\x95", true, "18.05.00",
                               "18:05:00"},
                      TimeCase{"devanagariMinute60", "10:\xE0\xA5\xAC\xE0\xA5\xA6", false, "00.00.00", "00:00:00"}),
    testsupport::CaseName());

} // namespace
