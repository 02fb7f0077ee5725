#include "HistoryFixture.h"

#include "main/history/RefusedRecipients.h"
#include "main/send/SendEngine.h"
#include "tests/support/CaseName.h"

namespace {

struct OutcomeCase
{
    const char* name;
    const char* outcome;
    const char* email;
    bool refused;
};

class RefusalOutcomes : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(RefusalOutcomes, OnlyAPermanentAnswerForThatRecipientCounts)
{
    const OutcomeCase& c = GetParam();
    EXPECT_EQ(RefusedRecipients::isPermanentRefusal(QString::fromUtf8(c.outcome), QString::fromUtf8(c.email)),
              c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusalOutcomes,
    ::testing::Values(
        OutcomeCase{"UnknownMailbox", "4 - Recipient non-existant <bad@x.it>: 550 5.1.1 No such user", "bad@x.it",
                    true},
        OutcomeCase{"OtherPermanentRefusal", "5 - Recipient refused <r@x.it>: 554 5.7.1 Relay denied", "r@x.it", true},
        OutcomeCase{"ReplyNamingAnotherAddress",
                    "4 - Recipient non-existant <bad@x.it>: 550 5.1.1 <other@x.it> unknown", "other@x.it", false},
        OutcomeCase{"TemporaryRefusalNamed", "5 - Recipient refused <t@x.it>: 451 4.3.0 try later", "t@x.it", false},
        OutcomeCase{"AnotherRecipientOfTheBatchNamed", "4 - Recipient non-existant <bad@x.it>: 550 5.1.1 unknown",
                    "good@x.it", false},
        OutcomeCase{"EarlierHistoryUnknownMailbox", "4 - Recipient non-existant: 550 5.1.1 No such user;bad@x.it",
                    "bad@x.it", true},
        OutcomeCase{"EarlierHistoryOtherRefusal", "5 - Recipient refused: 554 5.7.1 Relay denied;r@x.it", "r@x.it",
                    true},
        OutcomeCase{"AddressCaseIgnored", "5 - Recipient refused: 553 mailbox name not allowed;R@X.IT", "r@x.it", true},
        OutcomeCase{"TemporaryRefusal", "5 - Recipient refused: 450 4.2.0 Mailbox busy;t@x.it", "t@x.it", false},
        OutcomeCase{"ServerShuttingDown", "5 - Recipient refused: 421 closing;t@x.it", "t@x.it", false},
        OutcomeCase{"AnotherRecipientOfTheBatch", "4 - Recipient non-existant: 550 5.1.1 No such user;bad@x.it",
                    "good@x.it", false},
        OutcomeCase{"Cancelled", "Transaction cancelled", "c@x.it", false},
        OutcomeCase{"CancelledByCode", "12 - Transaction cancelled", "c@x.it", false},
        OutcomeCase{"WrongPassword", "6 - 535 5.7.8 Authentication credentials invalid", "w@x.it", false},
        OutcomeCase{"CannotConnect", "2 - 127.0.0.1:25: connection refused", "w@x.it", false},
        OutcomeCase{"SenderRefused", "7 - 550 5.7.1 sender rejected", "w@x.it", false},
        OutcomeCase{"MessageRefused", "8 - 554 5.6.0 message refused", "w@x.it", false},
        OutcomeCase{"TimedOut", "Time-out waiting for the SMTP server", "w@x.it", false},
        OutcomeCase{"OurSyntaxCheck", "000 - Invalid Email", "w@", false},
        OutcomeCase{"AlreadyBlocked", "001 - Email in Block List", "w@x.it", false},
        OutcomeCase{"DeliveryNotConfirmed", "Delivery not confirmed", "w@x.it", false},
        OutcomeCase{"NoRecipient", "5 - No recipient", "w@x.it", false}, OutcomeCase{"Empty", "", "w@x.it", false}),
    testsupport::CaseName());

TEST(RefusalOutcomes, TheSendEngineOwnTextsAreNotRefusals)
{
    for (const QString& t : {SendEngine::TextInvalid, SendEngine::TextBlocked, SendEngine::TextTimeout,
                             SendEngine::TextInFlight, SendEngine::textNotConfirmed()})
        EXPECT_FALSE(RefusedRecipients::isPermanentRefusal(t, QStringLiteral("a@x.it"))) << t.toStdString();
    EXPECT_TRUE(RefusedRecipients::isPermanentRefusal(
        SendEngine::storedText(SendEngine::outcomeLine(
            4, QStringLiteral("Recipient non-existant <a@x.it>: 550 5.1.1 unknown ") + QString(400, u'x'))),
        QStringLiteral("a@x.it")));
}

class BlockListCopy : public HistoryFixture
{
protected:
    RefusedRecipients::CopyResult copy(qint64 id)
    {
        const QString conn = QStringLiteral("copy-detail");
        RefusedRecipients::CopyResult r;
        {
            const QSqlDatabase d = platform::Database::openExisting(detailPath(id), conn);
            r = RefusedRecipients::copyToBlockList(d, list);
        }
        platform::Database::close(conn);
        return r;
    }
    qint64 blockRow(const QString& email)
    {
        return platform::Database::scalar(list,
                                          QStringLiteral("SELECT id FROM tb_destinatari WHERE id_grp = -2 AND "
                                                         "email = ?"),
                                          {email})
            .toLongLong();
    }
};

TEST_F(BlockListCopy, AddsEachRefusedAddressOnceAndKeepsTheOlderRows)
{
    platform::Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (-2, ?)"),
                             {QStringLiteral("gia@x.it")});
    const qint64 older = blockRow(QStringLiteral("gia@x.it"));
    platform::Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (3, ?)"),
                             {QStringLiteral("uno@x.it")});
    const QString refused = QStringLiteral("4 - Recipient non-existant: 550 5.1.1 unknown;%1");
    QList<Detail> rows;
    for (int i = 0; i < 4; ++i)
        rows.append({QStringLiteral("uno@x.it"), true, refused.arg(QStringLiteral("uno@x.it"))});
    for (int i = 0; i < 3; ++i)
        rows.append({QStringLiteral("Due@x.it"), true, refused.arg(QStringLiteral("due@x.it"))});
    for (int i = 0; i < 3; ++i)
        rows.append({QStringLiteral("gia@x.it"), true, refused.arg(QStringLiteral("gia@x.it"))});
    // Not copied: sent, read, a wrong password, a cancelled send, a temporary refusal.
    rows.append({QStringLiteral("letto@x.it"), false, {}, true});
    rows.append({QStringLiteral("pw@x.it"), true, QStringLiteral("6 - 535 5.7.8 Authentication failed")});
    rows.append({QStringLiteral("stop@x.it"), true, QStringLiteral("Transaction cancelled")});
    rows.append({QStringLiteral("busy@x.it"), true, QStringLiteral("5 - Recipient refused: 451 4.3.0 busy;busy@x.it")});
    const qint64 id = addMailing({});
    addDetails(id, rows);

    const RefusedRecipients::CopyResult r = copy(id);
    EXPECT_EQ(r.refused, 3);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2")), 3);
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2 AND email = 'uno@x.it'")), 1);
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2 AND email = 'due@x.it'")), 1);
    EXPECT_EQ(blockRow(QStringLiteral("gia@x.it")), older);
    // A copy, not a move: the address stays in its group.
    EXPECT_EQ(listCount(QStringLiteral("id_grp = 3")), 1);
    for (const char* never : {"letto@x.it", "pw@x.it", "stop@x.it", "busy@x.it"})
        EXPECT_EQ(listCount(QStringLiteral("email = ?"), {QString::fromLatin1(never)}), 0) << never;

    // A second copy adds nothing.
    EXPECT_EQ(copy(id).added, 0);
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2")), 3);
}

TEST_F(BlockListCopy, AnEmptyDetailTableAddsNothing)
{
    const qint64 id = addMailing({});
    addDetails(id, {});
    const RefusedRecipients::CopyResult r = copy(id);
    EXPECT_EQ(r.refused, 0);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(listCount(QStringLiteral("1 = 1")), 0);
}

} // namespace
