/*
 * Checks the account record classes against the database reached through the connection acc, which
 * comes with MailFixture. Each test makes a row with NewRecord, writes it with SaveRecord and
 * reloads it with MoveTo before reading getters, so values come from the table rather than the
 * object. Raw SQL through Database reads or tampers with stored columns to see how passwords are
 * sealed. Connection tests hand a record FakeChannels over a shared FakeMailbox, watch its
 * close-connection signal with QSignalSpy, then reload to read the stored state and log.
 */
#include "tests/mailaccounts/FakeMail.h"
#include "tests/mailaccounts/MailFixture.h"

#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccMitt.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>

using platform::Database;

namespace {

class AccountRecordsTest : public MailFixture
{
protected:
    // Each test gets a new fake mailbox and channels that serve it; only the connection tests hand
    // them to a record.
    void SetUp() override
    {
        MailFixture::SetUp();
        box = std::make_shared<FakeMailbox>();
        channels = std::make_shared<FakeChannels>(box);
    }
    std::shared_ptr<FakeMailbox> box;
    std::shared_ptr<FakeChannels> channels;
};

} // namespace

TEST_F(AccountRecordsTest, NewSenderAccountHasTheDefaults)
{
    cAccMitt a;
    a.setAccountConnection(acc);
    // NewRecord inserts a row with defaults and returns its key. MoveTo loads that row into the
    // object and fails for a key with no row.
    const qint64 id = a.NewRecord();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(a.MoveTo(id));
    EXPECT_EQ(a.ID(), id);
    EXPECT_EQ(a.Porta(), 25);
    EXPECT_EQ(a.TipoSSL(), 0);
    EXPECT_EQ(a.TestState(), 0);
    EXPECT_FALSE(a.UseSmtp());
    EXPECT_TRUE(a.Nome().isEmpty());
    EXPECT_FALSE(a.MoveTo(id + 100));
}

TEST_F(AccountRecordsTest, SenderAccountSavesAndReadsBackWithThePasswordSealed)
{
    cAccMitt a;
    a.setAccountConnection(acc);
    const qint64 id = a.NewRecord();
    a.SaveRecord(id, QStringLiteral("Ufficio"), QStringLiteral("info@example.com"), true,
                 QStringLiteral("smtp.example.com"), 587, true, QStringLiteral("info"), QStringLiteral("s3cret-pw"), 2);
    // MoveTo reloads from the table, so the getters show what was stored, with the password opened
    // again.
    ASSERT_TRUE(a.MoveTo(id));
    EXPECT_EQ(a.Nome(), QStringLiteral("Ufficio"));
    EXPECT_EQ(a.Server(), QStringLiteral("smtp.example.com"));
    EXPECT_EQ(a.Porta(), 587);
    EXPECT_TRUE(a.Auth());
    EXPECT_EQ(a.Password(), QStringLiteral("s3cret-pw"));
    EXPECT_EQ(a.TipoSSL(), 2);
    const QString stored =
        Database::scalar(acc, QStringLiteral("SELECT Password FROM AC01_ACCOUNT WHERE ID = ?"), {id}).toString();
    // The raw column must hold neither the plaintext nor a fragment of it, only a value carrying
    // the sb1: prefix.
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("sb1:")));
    // Both reserved columns are written as 0.
    EXPECT_EQ(Database::scalar(acc, QStringLiteral("SELECT Riservato1 + Riservato2 FROM AC01_ACCOUNT")).toInt(), 0);
}

TEST_F(AccountRecordsTest, PortZeroIsSavedAsTheDefaultPort)
{
    cAccMitt a;
    a.setAccountConnection(acc);
    const qint64 id = a.NewRecord();
    // Port 0 is stored as the record's default: 25 for the sender account, 110 for the cAccSubRem
    // record. A negative SubFldSubscribeID is kept as given.
    a.SaveRecord(id, QStringLiteral("n"), QStringLiteral("a@example.com"), true, QStringLiteral("h"), 0, false, {}, {},
                 0);
    a.MoveTo(id);
    EXPECT_EQ(a.Porta(), 25);
    cAccSubRem s;
    s.setAccountConnection(acc);
    const qint64 sid = s.NewRecord();
    s.SaveRecord(sid, QStringLiteral("a@example.com"), QStringLiteral("h"), 0, {}, {}, 0, 0, 0, 0, false, true, -3);
    s.MoveTo(sid);
    EXPECT_EQ(s.Porta(), 110);
    EXPECT_EQ(s.SubFldSubscribeID(), -3);
}

TEST_F(AccountRecordsTest, SavingAMissingRecordIsAnError)
{
    cAccSubRem s;
    s.setAccountConnection(acc);
    // SaveRecord on a key with no row throws DatabaseError instead of writing nothing.
    EXPECT_THROW(s.SaveRecord(99, QStringLiteral("a@example.com"), QStringLiteral("h"), 110, {}, {}, 0, 0, 0, 0, false,
                              false, 0),
                 platform::DatabaseError);
}

TEST_F(AccountRecordsTest, BounceMailboxAlwaysHoldsTheFixedFlagAndAllFields)
{
    cAccBounce b;
    b.setAccountConnection(acc);
    const qint64 id = b.NewRecord();
    b.SaveRecord(id, false, QStringLiteral("ritorni@example.com"), QStringLiteral("pop.example.com"), 995,
                 QStringLiteral("rit"), QStringLiteral("pw"), 1, 2, 7, true, true);
    ASSERT_TRUE(b.MoveTo(id));
    // FixedFlag reads 1 after the save even though false is the first argument passed.
    EXPECT_EQ(Database::scalar(acc, QStringLiteral("SELECT FixedFlag FROM BC01_BOUNCE_IMP")).toInt(), 1);
    EXPECT_EQ(b.Email(), QStringLiteral("ritorni@example.com"));
    EXPECT_EQ(b.Porta(), 995);
    EXPECT_EQ(b.TipoSSL(), 1);
    EXPECT_EQ(b.AfterReturn(), 2);
    EXPECT_EQ(b.FolderRemove(), 7);
    EXPECT_TRUE(b.SubGroupCheck());
    EXPECT_TRUE(b.WhenFinishDelete());
    EXPECT_EQ(b.Pass(), QStringLiteral("pw"));
}

TEST_F(AccountRecordsTest, RecordListNamesItsKeyColumnAndDeleteRemoves)
{
    cAccSubRem s;
    s.setAccountConnection(acc);
    const qint64 a = s.NewRecord();
    const qint64 b = s.NewRecord();
    // Records returns the rows in the order they were created, and FieldName(0) names the key
    // column to read from each.
    QSqlQuery q = s.Records();
    QList<qint64> keys;
    while (q.next())
        keys << q.value(s.FieldName(0)).toLongLong();
    EXPECT_EQ(keys, (QList<qint64>{a, b}));
    s.DeleteRecord(a);
    EXPECT_FALSE(s.MoveTo(a));
    EXPECT_TRUE(s.MoveTo(b));
}

TEST_F(AccountRecordsTest, PasswordSealedUnderAnotherKeyReadsAsUnreadable)
{
    cAccSubRem s;
    s.setAccountConnection(acc);
    const qint64 id = s.NewRecord();
    // Writes a value with the seal prefix that the current key cannot open, bypassing the class.
    Database::exec(acc, QStringLiteral("UPDATE SR01_SUBREM_IMP SET Pass = 'sb1:AAAA' WHERE AccountID = ?"), {id});
    ASSERT_TRUE(s.MoveTo(id));
    // MoveTo still succeeds, but the record flags the password as unreadable and hands back an
    // empty one.
    EXPECT_TRUE(s.passwordUnreadable());
    EXPECT_TRUE(s.Pass().isEmpty());
}

TEST_F(AccountRecordsTest, SmtpTestStoresStateLogAndRaisesItsEventBeforeReturning)
{
    cAccMitt a;
    a.setAccountConnection(acc);
    a.setChannels(channels);
    const QString log = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/SmtpLog.txt");
    a.setLogFile(log);
    const qint64 id = a.NewRecord();
    a.SaveRecord(id, QStringLiteral("n"), QStringLiteral("a@example.com"), true, QStringLiteral("127.0.0.1"), 25, true,
                 QStringLiteral("u"), QStringLiteral("s3cret-pw"), 0);
    ASSERT_TRUE(a.MoveTo(id));
    // The spy is read right after TestConnection with no event loop run, so the signal must be
    // emitted before the call returns.
    QSignalSpy spy(&a, &cAccMitt::SmtpCloseConnection);
    EXPECT_TRUE(a.TestConnection());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    a.MoveTo(id);
    EXPECT_EQ(a.TestState(), 1);
    // Neither the password nor its base64 form may reach the stored log; the log file shows the
    // AUTH PLAIN argument masked instead.
    EXPECT_FALSE(a.TestLog().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(a.TestLog().contains(QString::fromLatin1(QByteArray("s3cret-pw").toBase64())));
    const auto file = platform::TextFile::read(log);
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(file.text.contains(QStringLiteral("AUTH PLAIN ****")));
}

TEST_F(AccountRecordsTest, FailedPop3TestStoresStateTwoAndKeepsTheSecretOut)
{
    cAccBounce b;
    b.setAccountConnection(acc);
    b.setChannels(channels);
    const qint64 id = b.NewRecord();
    b.SaveRecord(id, true, QStringLiteral("r@example.com"), QStringLiteral("127.0.0.1"), 110, QStringLiteral("u"),
                 QStringLiteral("wrong-pw"), 0, 0, 0, false, false);
    ASSERT_TRUE(b.MoveTo(id));
    QSignalSpy spy(&b, &cAccBounce::Pop3CloseConnection);
    // This test ends in failure: the signal carries false and a message, which must not contain
    // the password.
    b.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(0).at(1).toString().contains(QStringLiteral("wrong-pw")));
    b.MoveTo(id);
    EXPECT_EQ(b.TestState(), 2);
    EXPECT_FALSE(b.TestLog().contains(QStringLiteral("wrong-pw")));
    // The stored log masks the PASS argument, so the password appears nowhere after a failed
    // login.
    EXPECT_TRUE(b.TestLog().contains(QStringLiteral("PASS ****")));
}

TEST_F(AccountRecordsTest, BounceTestStateSetterTouchesOnlyTheObject)
{
    cAccBounce b;
    b.setAccountConnection(acc);
    const qint64 id = b.NewRecord();
    b.MoveTo(id);
    // setTestState changes only the loaded object; reloading with MoveTo shows the stored 0 again.
    b.setTestState(1);
    EXPECT_EQ(b.TestState(), 1);
    b.MoveTo(id);
    EXPECT_EQ(b.TestState(), 0);
}

TEST_F(AccountRecordsTest, RuleEditorGetsItsOwnerAndTexts)
{
    cAccBounce b;
    QObject owner;
    b.setRuleOwner(&owner);
    const QStringList keys = cAccBounce::ruleTextKeys();
    // The rule editor has 19 text keys, with fixed first and last entries.
    ASSERT_EQ(keys.size(), 19);
    EXPECT_EQ(keys.first(), QStringLiteral("bVAR.bce_Campo0"));
    EXPECT_EQ(keys.last(), QStringLiteral("bVAR.bce_cmdInserisci_Caption"));
    b.setRuleText(cAccBounce::bce_Caption, QStringLiteral("Regole"));
    QString seen;
    // The hook is static, so it is cleared right after use to keep it out of later tests.
    cAccBounce::setRuleEditorHook([&](cAccBounce& x) { seen = x.ruleText(cAccBounce::bce_Caption); });
    b.ShowRuleEditor();
    cAccBounce::setRuleEditorHook({});
    EXPECT_EQ(seen, QStringLiteral("Regole"));
    EXPECT_EQ(b.RuleOwner(), &owner);
}
