/*
 * Checks AddressExtractor::extract, which returns the address around the first at-sign of a line
 * or no value, and the two cleaning helpers that trim the text on each side of that at-sign. Each
 * LineCase line goes to extract and is compared with the expected address; a null expected address
 * means no value must come back. The cleaning tests fix the delimiter set as blank, comma,
 * semicolon, double and single quote, angle brackets and parentheses. The cases also show that
 * tab, colon and square brackets are not delimiters.
 */
#include "main/export/AddressExtractor.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// One input line and what extract must return for it; name labels the case.
struct LineCase
{
    const char* name;
    const char16_t* line;
    const char16_t* address; // nullptr: no at-sign, no address
};

class AddressExtractorTest : public ::testing::TestWithParam<LineCase>
{
};

} // namespace

TEST_P(AddressExtractorTest, TakesTheAddressAroundTheFirstAtSign)
{
    const auto got = AddressExtractor::extract(QStringView(GetParam().line));
    if (!GetParam().address) {
        EXPECT_FALSE(got.has_value());
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QString::fromUtf16(GetParam().address));
}

// An apostrophe between letters stays in the address, while one at the line start, after a blank
// or dot, or right before the at-sign ends the left part; the last of these leaves only
// "@example.com". In gt_before_name delimiters touch both sides of the at-sign, so only "@"
// remains.
INSTANTIATE_TEST_SUITE_P(
    Lines, AddressExtractorTest,
    ::testing::Values(
        LineCase{"plain", u"mario.rossi@example.com", u"mario.rossi@example.com"},
        LineCase{"no_at_sign", u"just a line of text", nullptr}, LineCase{"empty_line", u"", nullptr},
        LineCase{"display_name", u"Mario Rossi <mario@example.com>", u"mario@example.com"},
        LineCase{"quoted_display_name", u"\"Rossi, Mario\" <mario@example.com>", u"mario@example.com"},
        LineCase{"csv_quoted_fields", u"\"Rossi\";\"Mario\";\"mario@example.com\";\"Roma\"", u"mario@example.com"},
        LineCase{"csv_plain_fields", u"Rossi,Mario,mario@example.com,Roma", u"mario@example.com"},
        LineCase{"single_quotes", u"'mario@example.com'", u"mario@example.com"},
        LineCase{"apostrophe_in_name", u"o'brien@example.com", u"o'brien@example.com"},
        LineCase{"apostrophe_in_name_quoted", u"'o'brien@example.com'", u"o'brien@example.com"},
        LineCase{"apostrophe_in_display_name", u"Sean O'Brien <sean.o'brien@example.ie>", u"sean.o'brien@example.ie"},
        LineCase{"apostrophe_after_blank_quotes", u"scrivi a 'mario@example.com'", u"mario@example.com"},
        LineCase{"apostrophe_before_dot_quotes", u"x.'mario@example.com", u"mario@example.com"},
        LineCase{"apostrophe_before_at_sign", u"mario'@example.com", u"@example.com"},
        LineCase{"parentheses", u"(mario@example.com)", u"mario@example.com"},
        LineCase{"two_addresses_semicolon", u"a@x.it;b@y.it", u"a@x.it"},
        LineCase{"two_addresses_comma", u"a@x.it,b@y.it", u"a@x.it"},
        LineCase{"two_addresses_blank", u"a@x.it b@y.it", u"a@x.it"},
        LineCase{"scheme_word_kept", u"mailto:a@x.it", u"mailto:a@x.it"},
        LineCase{"tab_kept", u"\ta@x.it", u"\ta@x.it"}, LineCase{"square_brackets_kept", u"[a@x.it]", u"[a@x.it]"},
        LineCase{"lone_at_sign", u"@", u"@"}, LineCase{"at_sign_among_delimiters", u"< @ >", u"@"},
        LineCase{"two_at_signs_in_one_run", u"a@b@c.it", u"a@b@c.it"},
        LineCase{"case_kept", u"Mario.Rossi@Example.COM", u"Mario.Rossi@Example.COM"},
        LineCase{"non_ascii_kept", u"Jürgen Weiß <jürgen@straße.de>", u"jürgen@straße.de"},
        LineCase{"trailing_text", u"a@x.it (ufficio)", u"a@x.it"}, LineCase{"gt_before_name", u"<<a>>@<<b>>", u"@"}),
    testsupport::CaseName());

// PulisciStringaSx keeps what follows the last delimiter, so "x<y\"z'w;v,u t>s(r)q" gives "q"; a
// delimiter in the last place, as in "abc<", leaves an empty string.
TEST(AddressExtractorCleaning, LeftPartKeepsTextAfterTheLastDelimiter)
{
    EXPECT_EQ(AddressExtractor::PulisciStringaSx(u"no delimiters"), QStringLiteral("delimiters"));
    EXPECT_EQ(AddressExtractor::PulisciStringaSx(u"abc"), QStringLiteral("abc"));
    EXPECT_EQ(AddressExtractor::PulisciStringaSx(u"x<y\"z'w;v,u t>s(r)q"), QStringLiteral("q"));
    EXPECT_EQ(AddressExtractor::PulisciStringaSx(u"abc<"), QString());
    EXPECT_EQ(AddressExtractor::PulisciStringaSx(u""), QString());
}

// PulisciStringaDx keeps what precedes the first delimiter, so "x.it> rest" gives "x.it" and a
// leading ">" leaves nothing.
TEST(AddressExtractorCleaning, RightPartKeepsTextBeforeTheFirstDelimiter)
{
    EXPECT_EQ(AddressExtractor::PulisciStringaDx(u"x.it> rest"), QStringLiteral("x.it"));
    EXPECT_EQ(AddressExtractor::PulisciStringaDx(u"abc"), QStringLiteral("abc"));
    EXPECT_EQ(AddressExtractor::PulisciStringaDx(u"q(r)s"), QStringLiteral("q"));
    EXPECT_EQ(AddressExtractor::PulisciStringaDx(u">abc"), QString());
}

TEST(AddressExtractorCleaning, AtSignFarIntoALongLineIsFound)
{
    // Positions are not limited to 16 bits.
    const QString line = QString(70000, u'x') + QStringLiteral(" name@host.it ") + QString(40000, u'y');
    const auto got = AddressExtractor::extract(line);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringLiteral("name@host.it"));
    // With no delimiter anywhere the whole line comes back: 40000 + 1 + 40000 = 80001 characters.
    const QString joined = QString(40000, u'a') + u'@' + QString(40000, u'b');
    EXPECT_EQ(AddressExtractor::extract(joined)->size(), 80001);
}
