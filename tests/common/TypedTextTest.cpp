/*
 * Table-driven checks of two TypedText filters. asciiDigits is expected to turn decimal digits of
 * any script into ASCII digits and leave all other characters alone. withoutControls is expected
 * to fold line breaks into single blanks and drop other control characters. Each TextCase pairs
 * typed text with the expected result, and text() turns both into QStrings. Each parameterized
 * fixture runs one EXPECT_EQ per case, named by CaseName.
 */
#include "common/TypedText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

struct TextCase
{
    const char* name;
    std::u16string_view typed; // may hold a NUL
    std::u16string_view expected;
};

// Builds the QString from the view's pointer and explicit length rather than reading up to a
// terminator, so a case like nulIsDropped keeps its embedded NUL and every character after it.
QString text(std::u16string_view v)
{
    return QString::fromUtf16(v.data(), static_cast<qsizetype>(v.size()));
}

class AsciiDigits : public ::testing::TestWithParam<TextCase>
{
};

class WithoutControls : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(AsciiDigits, EveryDecimalDigitCountsByItsValue)
{
    EXPECT_EQ(TypedText::asciiDigits(text(GetParam().typed)), text(GetParam().expected));
}

// The mathematical bold case uses characters beyond the 16-bit range, four UTF-16 units in all,
// and expects two ASCII digits, so each surrogate pair must count as one digit.
INSTANTIATE_TEST_SUITE_P(Digits, AsciiDigits,
                         ::testing::Values(TextCase{"asciiUnchanged", u"15/06/2024 9:30"sv, u"15/06/2024 9:30"sv},
                                           TextCase{"fullWidth", u"15/06/\uff12\uff14"sv, u"15/06/24"sv},
                                           TextCase{"arabicIndic", u"9:\u0663\u0660"sv, u"9:30"sv},
                                           TextCase{"easternArabicIndic", u"\u06f1\u06f2"sv, u"12"sv},
                                           TextCase{"devanagari", u"\u0967\u096b"sv, u"15"sv},
                                           TextCase{"bengali", u"\u09e8\u09e6"sv, u"20"sv},
                                           TextCase{"mathematicalBold", u"\U0001D7CF\U0001D7D0"sv, u"12"sv},
                                           // Only decimal digits: superscripts and letters stay.
                                           TextCase{"superscriptStays", u"x\u00b2"sv, u"x\u00b2"sv},
                                           TextCase{"romanNumeralStays", u"\u2167"sv, u"\u2167"sv},
                                           TextCase{"lettersStay", u"abc \u00e0"sv, u"abc \u00e0"sv},
                                           TextCase{"empty", u""sv, u""sv}),
                         testsupport::CaseName());

TEST_P(WithoutControls, TextStaysOneLineAndWhole)
{
    EXPECT_EQ(TypedText::withoutControls(text(GetParam().typed)), text(GetParam().expected));
}

// In these cases a CR LF pair, an LF followed by a tab, and a CR, NUL, LF run each collapse to one
// blank rather than one blank per character. A lone NUL, escape or delete is removed outright,
// while the printable characters between them stay.
INSTANTIATE_TEST_SUITE_P(Controls, WithoutControls,
                         ::testing::Values(TextCase{"plain", u"Campo libero"sv, u"Campo libero"sv},
                                           TextCase{"crLfBecomesOneBlank", u"a\r\nb"sv, u"a b"sv},
                                           TextCase{"lineFeedAndTab", u"a\n\tb"sv, u"a b"sv},
                                           TextCase{"lineSeparator", u"a\u2028b"sv, u"a b"sv},
                                           TextCase{"trailingLineBreak", u"Roma\r\n"sv, u"Roma "sv},
                                           TextCase{"nulIsDropped", u"Ro\0ma"sv, u"Roma"sv},
                                           TextCase{"escapeAndDeleteAreDropped", u"a\x1b[1mb\x7f"sv, u"a[1mb"sv},
                                           TextCase{"nulInsideLineBreaks", u"a\r\0\nb"sv, u"a b"sv},
                                           TextCase{"otherScriptsStay", u"\u0418\u0432\u0430\u043d \u738b"sv,
                                                    u"\u0418\u0432\u0430\u043d \u738b"sv},
                                           TextCase{"empty", u""sv, u""sv}),
                         testsupport::CaseName());
