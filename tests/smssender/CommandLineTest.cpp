/*
 * Table-driven checks of TextvaneCommandLine::parse, each case named by its name field through
 * CaseName. They are followed by checks of TextvaneTexts' captions and texts per language code and
 * of TrayPictures' progress index and pictures. parse gives an outcome, an id that counts only for
 * Campaign and an error text expected for Invalid.
 */
#include "smssender/TextvaneCommandLine.h"
#include "smssender/TextvaneTexts.h"
#include "smssender/ui/TrayPictures.h"

#include "tests/support/CaseName.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char* name;
    std::vector<const char*> args;
    TextvaneCommandLine::Outcome outcome;
    qint64 id;
};

class CommandLine : public ::testing::TestWithParam<LineCase>
{
};

} // namespace

TEST_P(CommandLine, ReadsTheCampaignNumber)
{
    QStringList args;
    for (const char* a : GetParam().args)
        args << QString::fromUtf8(a);
    const TextvaneCommandLine r = TextvaneCommandLine::parse(args);
    EXPECT_EQ(r.outcome, GetParam().outcome) << r.error.toStdString();
    // The id is compared only for Campaign, and a non-empty error is required only for Invalid.
    if (r.outcome == TextvaneCommandLine::Outcome::Campaign) {
        EXPECT_EQ(r.id, GetParam().id);
    }
    if (r.outcome == TextvaneCommandLine::Outcome::Invalid) {
        EXPECT_FALSE(r.error.isEmpty());
    }
}

using O = TextvaneCommandLine::Outcome;
// Some expectations are not obvious: a lower-case key gives Campaign with id 0, "56.5" rounds half
// to even to 56, and "99999999999" is Invalid. Two blanks inside one argument make it Invalid,
// while an argument of only blanks, quotes and brackets gives Nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(LineCase{"plain", {"ID=57"}, O::Campaign, 57}, LineCase{"quoted", {"ID=\"57\""}, O::Campaign, 57},
                      LineCase{"bracketed", {"ID=(57)"}, O::Campaign, 57},
                      LineCase{"other_key_ignored", {"ID=57", "OTHER=1"}, O::Campaign, 57},
                      LineCase{"later_id_wins", {"ID=57", "ID=58"}, O::Campaign, 58},
                      LineCase{"lower_case_key", {"id=57"}, O::Campaign, 0},
                      LineCase{"extra_equals", {"ID=57=3"}, O::Campaign, 57},
                      LineCase{"half_to_even", {"ID=56.5"}, O::Campaign, 56},
                      LineCase{"two_blanks", {"ID=57  OTHER=1"}, O::Invalid, 0},
                      LineCase{"key_alone", {"ID"}, O::Invalid, 0}, LineCase{"not_a_number", {"ID=abc"}, O::Invalid, 0},
                      LineCase{"too_large", {"ID=99999999999"}, O::Invalid, 0}, LineCase{"empty", {}, O::Nothing, 0},
                      LineCase{"only_quotes_and_brackets", {" \"()[] "}, O::Nothing, 0}),
    testsupport::CaseName());

TEST(TextvaneTexts, CaptionsAndOutcomesByLanguage)
{
    EXPECT_EQ(TextvaneTexts::forCode(QStringLiteral("ENG")).caption(57, 33),
              QStringLiteral("[Campaign code 57] - Sending SMS 33%..."));
    EXPECT_EQ(TextvaneTexts::forCode(QStringLiteral("ITA")).caption(57, 0),
              QStringLiteral("[Codice campagna 57] - Invio SMS in corso 0%..."));
    const TextvaneTexts esp = TextvaneTexts::forCode(QStringLiteral("ESP"));
    EXPECT_EQ(esp.failed, QStringLiteral("SMS Failed"));
    EXPECT_EQ(esp.creditExhausted, QString::fromUtf8("Crédito insuficiente"));
    // For a code the table does not list, known is false, toSend and stop hold the listed fallback
    // texts and wrongNumber stays empty.
    const TextvaneTexts rus = TextvaneTexts::forCode(QStringLiteral("RUS"));
    EXPECT_FALSE(rus.known);
    EXPECT_EQ(rus.toSend, QStringLiteral("DA INIVARE"));
    EXPECT_EQ(rus.stop, QStringLiteral("Termina Invio"));
    EXPECT_TRUE(rus.wrongNumber.isEmpty());
}

TEST(TrayPictures, IndexRoundsHalvesToEven)
{
    // The percent is scaled by 16/100: 100/32 = 3.125% gives 0.5, which rounds to 0, and 9.375%
    // gives 1.5, which rounds to 2.
    EXPECT_EQ(TrayPictures::indexFor(100.0 / 32 * 1), 0); // 0.5
    EXPECT_EQ(TrayPictures::indexFor(100.0 / 32 * 3), 2); // 1.5
    for (int done = 1; done <= 4; ++done)
        EXPECT_EQ(TrayPictures::indexFor(100.0 / 4 * done), 4 * done);
    EXPECT_EQ(TrayPictures::indexFor(0), 0);
}

TEST(TrayPictures, StripShowsOneGreenColumnPerSixteenth)
{
    // Picture n must have exactly n green columns in its bottom row, and row 13 must match row 15
    // pixel for pixel.
    for (int n = 0; n < TrayPictures::Count; ++n) {
        const QImage image = TrayPictures::picture(n).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16));
        int green = 0;
        for (int x = 0; x < 16; ++x) {
            const QColor c = image.pixelColor(x, 15);
            // Green means a green channel above 150 with red below 50.
            if (c.green() > 150 && c.red() < 50)
                ++green;
            EXPECT_EQ(image.pixelColor(x, 13), c) << n << " " << x; // three rows alike
        }
        EXPECT_EQ(green, n);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // transparent corner
    }
}
