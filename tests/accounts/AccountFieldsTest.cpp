/*
 * Tests AccountFields, which checks, trims and saves the fields of cAccMitt, cAccSubRem and
 * cAccBounce records and shows them back. The address check runs over a table of cases. The
 * database tests use a fresh account schema under the connection fields_acc and read columns back
 * directly through stored. Together they pin down port defaults and parsing, the sealed password,
 * the field dump in a failed save's message, which changes reset TestState, and key parsing.
 */
#include "accounts/AccountFields.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccMitt.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/Database.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Database;

namespace {

// valid is the answer expected from ConvalidaEmail for the address.
struct EmailCase
{
    const char* name;
    const char* address;
    bool valid;
};

class EmailCheckTest : public ::testing::TestWithParam<EmailCase>
{
};

class AccountDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/pmr_account.mdb"),
                            QStringLiteral("fields_acc"));
        AccountSchema::create(db);
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        Database::close(QStringLiteral("fields_acc"));
    }
    // One value from a query whose only parameter is bound to id.
    QVariant stored(const QString& sql, qint64 id) { return Database::scalar(db, sql, {id}); }
    QSqlDatabase db;
};

} // namespace

TEST_P(EmailCheckTest, OnlyTheAddressShapeTheServersAccept)
{
    EXPECT_EQ(AccountFields::ConvalidaEmail(QString::fromUtf8(GetParam().address)), GetParam().valid);
}

// The cases draw the line. The part after the @ needs a dot and an ending of two or more
// characters, letters or digits. The @ may appear only once, with letters, digits and = _ - . +
// around it. Blanks and accented letters fail.
INSTANTIATE_TEST_SUITE_P(Addresses, EmailCheckTest,
                         ::testing::Values(EmailCase{"Plain", "mario.rossi@example.it", true},
                                           EmailCase{"EqualsUnderscoreHyphenDots", "a=b_c-d.e@mail-1.example.com",
                                                     true},
                                           EmailCase{"FourLetterEnding", "info@example.info", true},
                                           EmailCase{"DigitsEnding", "x@host.12", true},
                                           EmailCase{"PlusBeforeTheAt", "mario+news@example.it", true},
                                           EmailCase{"NoDotAfterTheAt", "mario@localhost", false},
                                           EmailCase{"OneLetterEnding", "mario@example.i", false},
                                           EmailCase{"FiveLetterEnding", "mario@example.email", true},
                                           EmailCase{"BlankBefore", " mario@example.it", false},
                                           EmailCase{"BlankAfter", "mario@example.it ", false},
                                           EmailCase{"Empty", "", false}, EmailCase{"TwoAts", "a@b@example.it", false},
                                           EmailCase{"AccentedLetter", "josé@example.es", false}),
                         testsupport::CaseName());

TEST_F(AccountDb, ASenderSaveTrimsTextsAndAnEmptyPortIs25)
{
    cAccMitt a;
    a.setAccountConnection(db);
    const qint64 id = a.NewRecord();
    SenderFields f;
    // Blanks around the name, email, server and user are trimmed on save, while the password is
    // stored as given.
    f.nome = QStringLiteral("  Newsletter ");
    f.email = QStringLiteral(" news@example.it ");
    f.useSmtp = true;
    f.server = QStringLiteral(" smtp.example.it ");
    f.porta = QString();
    // An empty port is stored as 25, as the shown value checks below.
    f.auth = true;
    f.user = QStringLiteral(" news ");
    f.password = QStringLiteral("s3cret");
    f.tipoSsl = 2;
    const AccountFields::SaveResult r = AccountFields::save(a, id, f);
    ASSERT_EQ(r.status, AccountFields::SaveResult::Saved) << r.error.toStdString();
    ASSERT_TRUE(a.MoveTo(id));
    const SenderFields shown = AccountFields::show(a);
    EXPECT_EQ(shown.nome, QStringLiteral("Newsletter"));
    EXPECT_EQ(shown.email, QStringLiteral("news@example.it"));
    EXPECT_EQ(shown.server, QStringLiteral("smtp.example.it"));
    EXPECT_EQ(shown.porta, QStringLiteral("25"));
    EXPECT_EQ(shown.user, QStringLiteral("news"));
    EXPECT_EQ(shown.password, QStringLiteral("s3cret"));
    EXPECT_EQ(shown.tipoSsl, 2);
    EXPECT_TRUE(shown.useSmtp);
    EXPECT_TRUE(shown.auth);
    // The password is kept sealed, never in clear.
    const QString column = stored(QStringLiteral("SELECT Password FROM AC01_ACCOUNT WHERE ID = ?"), id).toString();
    EXPECT_FALSE(column.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(column.startsWith(QStringLiteral("sb1:")));
    EXPECT_EQ(stored(QStringLiteral("SELECT Riservato1 + Riservato2 FROM AC01_ACCOUNT WHERE ID = ?"), id).toInt(), 0);
}

TEST_F(AccountDb, ASenderWithoutNameIsNotSavedAndABadPortFails)
{
    cAccMitt a;
    a.setAccountConnection(db);
    const qint64 id = a.NewRecord();
    SenderFields f;
    f.nome = QStringLiteral("   ");
    f.email = QStringLiteral("a@example.it");
    // A name of blanks trims to empty, so the save is Skipped and nothing is written, not even the
    // email.
    EXPECT_EQ(AccountFields::save(a, id, f).status, AccountFields::SaveResult::Skipped);
    EXPECT_EQ(stored(QStringLiteral("SELECT Email FROM AC01_ACCOUNT WHERE ID = ?"), id).toString(), QString());

    f.nome = QStringLiteral("Uno");
    // Trailing text, letters, 0 and a value above 65535 each fail the sender port, and again
    // nothing reaches the record.
    for (const char* port : {"25x", "abc", "0", "70000"}) {
        f.porta = QString::fromLatin1(port);
        const AccountFields::SaveResult r = AccountFields::save(a, id, f);
        EXPECT_EQ(r.status, AccountFields::SaveResult::Failed) << port;
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT Nome FROM AC01_ACCOUNT WHERE ID = ?"), id).toString(), QString());
    // Blanks around the port are trimmed, so 587 is stored.
    f.porta = QStringLiteral(" 587 ");
    EXPECT_EQ(AccountFields::save(a, id, f).status, AccountFields::SaveResult::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT Porta FROM AC01_ACCOUNT WHERE ID = ?"), id).toInt(), 587);
}

struct MailboxPortCase
{
    const char* name;
    const char* typed;
    int stored;
};

class MailboxPortTest : public AccountDb, public ::testing::WithParamInterface<MailboxPortCase>
{
};

// Mailbox ports are read more loosely than sender ports: blank gives 110, leading digits are kept
// and the text after them dropped, and 110.6 rounds to 111.
TEST_P(MailboxPortTest, TheNumberThePortBeginsWith)
{
    cAccSubRem box;
    box.setAccountConnection(db);
    const qint64 id = box.NewRecord();
    SubRemFields f;
    f.email = QStringLiteral("liste@example.it");
    f.porta = QString::fromLatin1(GetParam().typed);
    ASSERT_EQ(AccountFields::save(box, id, f).status, AccountFields::SaveResult::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT Porta FROM SR01_SUBREM_IMP WHERE AccountID = ?"), id).toInt(),
              GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Ports, MailboxPortTest,
                         ::testing::Values(MailboxPortCase{"Empty", "", 110}, MailboxPortCase{"Blanks", "  ", 110},
                                           MailboxPortCase{"Plain", "995", 995},
                                           MailboxPortCase{"DigitsThenText", "995 (SSL)", 995},
                                           MailboxPortCase{"Decimal", "110.6", 111}),
                         testsupport::CaseName());

TEST_F(AccountDb, AFailedMailboxSaveShowsTheValuesButOnlyThePasswordLength)
{
    cAccBounce box;
    box.setAccountConnection(db);
    BounceFields f;
    f.email = QStringLiteral("ritorni@example.it");
    f.server = QStringLiteral("pop.example.it");
    f.user = QStringLiteral("ritorni");
    f.pass = QStringLiteral("pw-12345");
    f.folderRemove = QStringLiteral("12");
    // No record 999: the library refuses the save.
    const AccountFields::SaveResult r = AccountFields::save(box, 999, f);
    ASSERT_EQ(r.status, AccountFields::SaveResult::Failed);
    EXPECT_FALSE(r.error.contains(QStringLiteral("pw-12345")));
    // After a blank line the message dumps the fields as y-prefixed name, colon and value. The
    // password appears only as its length: 8 for pw-12345.
    EXPECT_TRUE(r.error.contains(QStringLiteral("\r\n\r\nyAccountID: 999\r\n"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("yPass: len(8)\r\n")));
    EXPECT_TRUE(r.error.contains(QStringLiteral("yFolderRemove: 12\r\n")));
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("yWhenFinishDelete: True\r\n")));

    cAccSubRem sub;
    sub.setAccountConnection(db);
    SubRemFields s;
    s.email = QStringLiteral("liste@example.it");
    s.pass = QStringLiteral("abc");
    s.porta = QStringLiteral("x");
    // Here the failure comes from the port x rather than from a missing record.
    const AccountFields::SaveResult bad = AccountFields::save(sub, sub.NewRecord(), s);
    ASSERT_EQ(bad.status, AccountFields::SaveResult::Failed);
    // The dump goes as far as it was built: the port stopped it.
    EXPECT_TRUE(bad.error.contains(QStringLiteral("yServerAddress: \r\n")));
    EXPECT_FALSE(bad.error.contains(QStringLiteral("yPorta")));
}

TEST_F(AccountDb, ChangingAServerSettingMakesTheAccountUntested)
{
    cAccMitt a;
    a.setAccountConnection(db);
    const qint64 id = a.NewRecord();
    SenderFields f;
    f.nome = QStringLiteral("Uno");
    f.email = QStringLiteral("uno@example.it");
    f.useSmtp = true;
    f.server = QStringLiteral("smtp.example.it");
    f.auth = true;
    f.user = QStringLiteral("uno");
    f.password = QStringLiteral("pw");
    ASSERT_EQ(AccountFields::save(a, id, f).status, AccountFields::SaveResult::Saved);
    const QString state = QStringLiteral("SELECT TestState FROM AC01_ACCOUNT WHERE ID = ?");
    // Marks the account as tested (TestState 1) before each change is tried.
    auto passed = [&] {
        Database::exec(db, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = 1 WHERE ID = ?"), {id});
    };

    passed();
    f.nome = QStringLiteral("Uno, rinominato");
    ASSERT_EQ(AccountFields::save(a, id, f).status, AccountFields::SaveResult::Saved);
    EXPECT_EQ(stored(state, id).toInt(), 1) << "a new name keeps the test";

    struct Change
    {
        const char* what;
        std::function<void(SenderFields&)> apply;
    };
    // Each server-related change alone must reset TestState to 0. The loop marks the account
    // tested again before each change, while f keeps the earlier changes.
    const Change changes[] = {{"server", [](SenderFields& s) { s.server = QStringLiteral("smtp2.example.it"); }},
                              {"port", [](SenderFields& s) { s.porta = QStringLiteral("587"); }},
                              {"security", [](SenderFields& s) { s.tipoSsl = 3; }},
                              {"user", [](SenderFields& s) { s.user = QStringLiteral("due"); }},
                              {"password", [](SenderFields& s) { s.password = QStringLiteral("pw2"); }},
                              {"auth", [](SenderFields& s) { s.auth = false; }}};
    for (const Change& c : changes) {
        passed();
        c.apply(f);
        ASSERT_EQ(AccountFields::save(a, id, f).status, AccountFields::SaveResult::Saved);
        EXPECT_EQ(stored(state, id).toInt(), 0) << c.what;
    }

    cAccSubRem box;
    box.setAccountConnection(db);
    const qint64 bid = box.NewRecord();
    SubRemFields s;
    s.email = QStringLiteral("liste@example.it");
    s.server = QStringLiteral("pop.example.it");
    s.pass = QStringLiteral("p");
    ASSERT_EQ(AccountFields::save(box, bid, s).status, AccountFields::SaveResult::Saved);
    Database::exec(db, QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 1 WHERE AccountID = ?"), {bid});
    s.subscribe = true;
    // Subscription choices, including a negative folder ID, keep TestState at 1; a new password
    // alone resets it.
    s.subFldSubscribeId = QStringLiteral("-3");
    ASSERT_EQ(AccountFields::save(box, bid, s).status, AccountFields::SaveResult::Saved);
    const QString boxState = QStringLiteral("SELECT TestState FROM SR01_SUBREM_IMP WHERE AccountID = ?");
    EXPECT_EQ(stored(boxState, bid).toInt(), 1) << "the choices keep the test";
    EXPECT_EQ(stored(QStringLiteral("SELECT SubFldSubscribeID FROM SR01_SUBREM_IMP WHERE AccountID = ?"), bid).toInt(),
              -3);
    s.pass = QStringLiteral("q");
    ASSERT_EQ(AccountFields::save(box, bid, s).status, AccountFields::SaveResult::Saved);
    EXPECT_EQ(stored(boxState, bid).toInt(), 0);
}

TEST_F(AccountDb, ABounceMailboxAlwaysHoldsTheFixedFlag)
{
    cAccBounce box;
    box.setAccountConnection(db);
    const qint64 id = box.NewRecord();
    // FixedFlag is cleared directly so that the save has to set it back to 1. The empty port gives
    // 110, as for the other mailbox.
    Database::exec(db, QStringLiteral("UPDATE BC01_BOUNCE_IMP SET FixedFlag = 0 WHERE AccountID = ?"), {id});
    BounceFields f;
    f.email = QStringLiteral("ritorni@example.it");
    f.porta = QString();
    ASSERT_EQ(AccountFields::save(box, id, f).status, AccountFields::SaveResult::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FixedFlag FROM BC01_BOUNCE_IMP WHERE AccountID = ?"), id).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT Porta FROM BC01_BOUNCE_IMP WHERE AccountID = ?"), id).toInt(), 110);
    ASSERT_TRUE(box.MoveTo(id));
    const BounceFields shown = AccountFields::show(box);
    // For this record show reports both flags as true.
    EXPECT_TRUE(shown.subGroupCheck);
    EXPECT_TRUE(shown.whenFinishDelete);
}

TEST(AccountKeys, SenderKeysAreWholeNumbersMailboxKeysTheirLeadingNumber)
{
    // A sender key must be a whole number or the call fails; a mailbox key takes the leading
    // digits and gives 0 when empty.
    qint64 id = 0;
    EXPECT_TRUE(AccountFields::senderKey(QStringLiteral("42"), &id));
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(AccountFields::senderKey(QStringLiteral("4x"), &id));
    EXPECT_FALSE(AccountFields::senderKey(QString(), &id));
    EXPECT_EQ(AccountFields::mailboxKey(QStringLiteral("17abc")), 17);
    EXPECT_EQ(AccountFields::mailboxKey(QString()), 0);
}
