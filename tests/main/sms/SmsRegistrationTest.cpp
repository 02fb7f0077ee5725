/*
 * Tests that SmsRegistration turns the selected rows of the fixture's recipient list into one
 * campaign row in SMS01_INVII plus one personalised SMS02_MESSAGGI row per eligible mobile number,
 * and checks SmsText's part count and number helpers. The parameterised cases fix which rows
 * qualify and which duplicates are dropped. The fixed tests read back the stored campaign columns
 * and message texts, and check that a failure part way through leaves neither table with rows.
 */
#include "main/sms/SmsRegistration.h"
#include "main/sms/SmsSecret.h"
#include "main/sms/SmsText.h"
#include "platform/Database.h"
#include "tests/main/sms/SmsFixture.h"
#include "tests/support/CaseName.h"

#include <QLocale>
#include <QSqlQuery>

using platform::Database;

namespace {

// One list row to add: its group, its mobile number and email, either of which may be null, and
// whether it is selected.
struct Row
{
    qint64 group;
    const char* cell;
    const char* email;
    bool selected;
};

// A named recipient case: the rows to add, in order, and the numbers expected in SMS02_MESSAGGI;
// an empty list means registration must refuse.
struct RecipientCase
{
    const char* name;
    std::vector<Row> rows;
    std::vector<const char*> registered; // numbers, in id order
};

class Recipients : public SmsFixture, public ::testing::WithParamInterface<RecipientCase>
{
};

// Builds a complete registration input with fixed gateway credentials, sender and planned start,
// so each test changes only the fields it checks.
SmsRegistration::Input input(const QString& text = QStringLiteral("Hi :::nom:::"))
{
    SmsRegistration::Input in;
    in.text = text;
    in.username = QStringLiteral("gwuser");
    in.password = QStringLiteral("gw-secret");
    in.senderName = QStringLiteral("Shop");
    in.senderNumber = QStringLiteral("+39333");
    in.plannedStart = QDateTime(QDate(2026, 12, 24), QTime(9, 30, 0));
    return in;
}

// Reads the destination numbers stored for campaign id, ordered by message id so the result
// follows insertion order.
QStringList numbersOf(const QSqlDatabase& history, qint64 id)
{
    QStringList out;
    QSqlQuery q = Database::exec(
        history,
        QStringLiteral("SELECT SMS02_DESTINATARIO FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ? ORDER BY SMS02_ID"),
        {id});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Adds the case's rows, then checks that the counted recipients and the registered messages both
// match the expected numbers.
TEST_P(Recipients, OnlyGroupRowsWithAMobileNumberOnceEach)
{
    for (const Row& r : GetParam().rows)
        addRecipient(r.group, r.cell ? QString::fromUtf8(r.cell) : QString(),
                     {{QStringLiteral("email"), r.email ? QVariant(QString::fromUtf8(r.email)) : QVariant()}},
                     r.selected);
    QStringList expected;
    for (const char* n : GetParam().registered)
        expected << QString::fromUtf8(n);

    // The count must equal the number of messages run later writes.
    EXPECT_EQ(SmsRegistration::countRecipients(list), expected.size());
    const SmsRegistration::Result r = SmsRegistration::run(list, history, input());
    // With no eligible recipient, run returns campaign id 0 with an error text and writes neither
    // a campaign row nor a message row.
    if (expected.isEmpty()) {
        EXPECT_EQ(r.campaignId, 0);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 0);
        EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI")), 0);
        return;
    }
    // The error text is printed if registration fails where it should not.
    ASSERT_GT(r.campaignId, 0) << r.error.toStdString();
    EXPECT_EQ(r.messages, expected.size());
    EXPECT_EQ(numbersOf(history, r.campaignId), expected);
}

// The cases fix the rules. A number qualifies only when, after trimming, it starts with + or 00
// and has digits after that prefix. Spaces, dashes and parentheses are stripped but the prefix is
// kept. Group 0 counts, while groups -1, -2 and -3 and unselected rows send nothing. An email
// found in group -2 excludes rows with that address in any letter case, non-ASCII letters
// included. Numbers that are equal once the prefix is dropped are stored once, keeping the row
// added first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recipients,
    ::testing::Values(
        RecipientCase{"plus_number", {{1, "+39 333 123-4567", "a@x.it", true}}, {"+393331234567"}},
        RecipientCase{"double_zero_kept", {{0, "0039 (333) 1234567", "a@x.it", true}}, {"00393331234567"}},
        RecipientCase{"blank_before_plus_trimmed", {{1, "  +39333", nullptr, true}}, {"+39333"}},
        RecipientCase{"no_mobile", {{1, nullptr, "a@x.it", true}, {1, "", "b@x.it", true}}, {}},
        RecipientCase{"national_number_is_no_mobile", {{1, "333 1234567", "a@x.it", true}}, {}},
        RecipientCase{"prefix_without_digits", {{1, "+", "a@x.it", true}, {1, "00 -", "b@x.it", true}}, {}},
        RecipientCase{"not_selected", {{1, "+39333", "a@x.it", false}}, {}},
        RecipientCase{"recycle_bin_block_list_new_subscriptions",
                      {{-1, "+391", "a@x.it", true}, {-2, "+392", "b@x.it", true}, {-3, "+393", "c@x.it", true}},
                      {}},
        RecipientCase{
            "address_in_block_list_any_case",
            {{1, "+391", "Anna@X.it", true}, {-2, nullptr, "anna@x.IT", false}, {2, "+392", "bob@x.it", true}},
            {"+392"}},
        RecipientCase{
            "non_ascii_address_in_block_list",
            {{1, "+391", "ÉLISE@x.it", true}, {-2, nullptr, "élise@x.it", false}, {1, "+392", "z@x.it", true}},
            {"+392"}},
        RecipientCase{
            "same_number_in_two_groups",
            {{1, "+39 333 1", "a@x.it", true}, {2, "+393331", "a@x.it", true}, {3, "0039 3331", "c@x.it", true}},
            {"+393331"}},
        RecipientCase{"duplicates_keep_the_first_by_id",
                      {{1, "00441", nullptr, true}, {2, "+442", nullptr, true}, {1, "+441", nullptr, true}},
                      {"00441", "+442"}}),
    testsupport::CaseName());

// One call writes the campaign row and both messages; the text mixes placeholders, accented vowels
// and a quote to show how each recipient's text is built.
TEST_F(SmsFixture, RegistrationWritesCampaignAndPersonalisedMessagesInOneGo)
{
    addRecipient(1, QStringLiteral("+39 333 1"),
                 {{QStringLiteral("nom"), QStringLiteral(" Anna ")},
                  {QStringLiteral("cog"), QStringLiteral("D'Amico")},
                  {QStringLiteral("data1"), QStringLiteral("2015-12-31")}});
    // This recipient has a null nom and no cog or data1 at all, so all three become empty in its
    // text.
    addRecipient(2, QStringLiteral("+39 333 2"), {{QStringLiteral("nom"), QVariant()}});
    SmsRegistration::Input in =
        input(QString::fromUtf8(":::nom::: :::cog::: l'offerta è tua, È :::NOM::: :::data1:::"));
    in.type = 1;
    in.senderKind = 1;
    // The blanks around the sender name and its apostrophe must not reach the stored value.
    in.senderName = QStringLiteral(" O'Brien & Sons Ltd ");
    QList<qint64> progress;
    // The callback receives the number of recipients handled so far; its last call reports both.
    const SmsRegistration::Result r =
        SmsRegistration::run(list, history, in, [&progress](qint64 done) { progress << done; });
    ASSERT_GT(r.campaignId, 0) << r.error.toStdString();
    EXPECT_EQ(progress.last(), 2);

    QSqlQuery c =
        Database::exec(history, QStringLiteral("SELECT * FROM SMS01_INVII WHERE SMS01_ID = ?"), {r.campaignId});
    ASSERT_TRUE(c.next());
    // Columns are read by position in the SMS01_INVII order that SmsSchemaTest fixes; column 5,
    // the end date, stays null until sending.
    EXPECT_EQ(c.value(3).toString(), QStringLiteral("2026-12-24")); // planned start
    EXPECT_EQ(c.value(4).toString(), QStringLiteral("09:30:00"));
    EXPECT_TRUE(c.value(5).isNull());
    EXPECT_EQ(c.value(8).toInt(), 1); // type
    EXPECT_EQ(c.value(9).toInt(), 1); // sender kind
    EXPECT_EQ(c.value(10).toString(), QStringLiteral("gwuser"));
    EXPECT_NE(c.value(11).toString(), QStringLiteral("gw-secret")); // sealed
    QString plain, error;
    // The sealed value must open back to the input password.
    EXPECT_TRUE(SmsSecret::open(c.value(11).toString(), &plain, &error));
    EXPECT_EQ(plain, QStringLiteral("gw-secret"));
    EXPECT_EQ(c.value(12).toString(), QStringLiteral("OBrien & So")); // quotes out, 11 characters
    EXPECT_EQ(c.value(14).toInt(), 0);
    EXPECT_EQ(c.value(15).toInt(), 2); // one part each
    EXPECT_TRUE(c.value(18).isNull());

    QSqlQuery m = Database::exec(
        history, QStringLiteral("SELECT SMS02_TESTOSMS, SMS02_ELABORATO, SMS02_INVIATO, SMS02_ERRORE, SMS02_ERRORE_DESC"
                                " FROM SMS02_MESSAGGI ORDER BY SMS02_ID"));
    ASSERT_TRUE(m.next());
    // A field holding a date is written in the system locale's short date format, so the expected
    // text is built the same way.
    const QString date = QLocale::system().toString(QDate(2015, 12, 31), QLocale::ShortFormat);
    // nom is trimmed and cog keeps its apostrophe; lowercase è becomes e while uppercase È stays,
    // and the uppercase :::NOM::: is not treated as a placeholder.
    EXPECT_EQ(m.value(0).toString(), QString::fromUtf8("Anna D'Amico l'offerta e tua, È :::NOM::: ") + date);
    EXPECT_EQ(m.value(1).toInt(), 0);
    EXPECT_EQ(m.value(2).toInt(), 0);
    EXPECT_EQ(m.value(4).toString(), QString());
    ASSERT_TRUE(m.next());
    // The two leading spaces come from the empty nom and cog, and the text ends where the missing
    // date would go.
    EXPECT_EQ(m.value(0).toString(), QString::fromUtf8("  l'offerta e tua, È :::NOM::: "));
}

TEST_F(SmsFixture, AFailedRegistrationLeavesNothing)
{
    addRecipient(1, QStringLiteral("+391"));
    addRecipient(1, QStringLiteral("+392"));
    // The second message cannot be written: the campaign goes too.
    Database::exec(history,
                   QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SMS02_MESSAGGI"
                                  " WHEN NEW.SMS02_DESTINATARIO = '+392' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The trigger aborts the second message insert, so run must undo the campaign row and the
    // first message and pass the database's message on in error.
    const SmsRegistration::Result r = SmsRegistration::run(list, history, input());
    EXPECT_EQ(r.campaignId, 0);
    EXPECT_TRUE(r.error.contains(QStringLiteral("disk full"))) << r.error.toStdString();
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 0);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI")), 0);
}

TEST(SmsText, PartsFollowTheLengthBands)
{
    // One part holds up to 160 characters; from two parts on each part holds 153, so 306 is the
    // most for two parts and 765 for five, and a longer text gives 0.
    const std::pair<int, int> cases[] = {{0, 1},   {160, 1}, {161, 2}, {306, 2}, {307, 3}, {459, 3},
                                         {460, 4}, {612, 4}, {613, 5}, {765, 5}, {766, 0}};
    for (const auto& [length, parts] : cases)
        EXPECT_EQ(SmsText::parts(length), parts) << length;
}

TEST(SmsText, NumbersAsTheGatewayTakesThem)
{
    // gatewayDigits drops a leading + or 00 and returns an empty string when there is no such
    // prefix or when anything other than digits follows it.
    EXPECT_EQ(SmsText::gatewayDigits(QStringLiteral("+393331")), QStringLiteral("393331"));
    EXPECT_EQ(SmsText::gatewayDigits(QStringLiteral("00393331")), QStringLiteral("393331"));
    EXPECT_EQ(SmsText::gatewayDigits(QStringLiteral("3331")), QString());
    EXPECT_EQ(SmsText::gatewayDigits(QStringLiteral("+39 333")), QString());
    // normalised trims the number and removes spaces, parentheses, dashes and dots, keeping the +
    // prefix.
    EXPECT_EQ(SmsText::normalised(QStringLiteral(" +39 (333) 12-34.567 ")), QStringLiteral("+393331234567"));
    // Only lowercase accented vowels are replaced; uppercase ones such as À and È come back
    // unchanged.
    EXPECT_EQ(SmsText::plainVowels(QString::fromUtf8("àèìòùáéíóú ÀÈ")),
              QStringLiteral("aeiouaeiou ") + QString::fromUtf8("ÀÈ"));
}
