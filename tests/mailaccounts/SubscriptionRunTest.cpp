/*
 * Runs the subscription and removal check of cAccSubRem against a fake mailbox reached through
 * FakeChannels. SetUp saves one mailbox record whose password matches the fake box. Each test adds
 * messages, may re-save the options, and calls check, which listens for the finish signals while
 * RunCheck runs and returns the counts they carried. Folder ids -3, -2 and -1 are where
 * subscriptions, block-listed rows and recycled rows end up. The cases cover duplicate handling,
 * removal across groups, the tb_subscribe ledger that stops kept messages from being applied
 * twice, and runs that fail partway through.
 */
#include "tests/mailaccounts/FakeMail.h"
#include "tests/mailaccounts/MailFixture.h"

#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccSubRem.h"
#include "tests/support/CaseName.h"

#include <QSignalSpy>

using platform::Database;

namespace {

class SubscriptionRunTest : public MailFixture
{
protected:
    // Connects the mailbox object to both databases and to the fake channels before NewRecord and
    // save, since saving and the later runs use them.
    void SetUp() override
    {
        MailFixture::SetUp();
        box = std::make_shared<FakeMailbox>();
        mb.setAccountConnection(acc);
        mb.setListConnection(list);
        mb.setChannels(std::make_shared<FakeChannels>(box));
        id = mb.NewRecord();
        save();
    }
    // mb is a fixture member and outlives TearDown, so it is given empty connections before the
    // fixture's own teardown runs.
    void TearDown() override
    {
        mb.setAccountConnection(QSqlDatabase());
        mb.setListConnection(QSqlDatabase());
        MailFixture::TearDown();
    }
    // By default processed mail is deleted, removals go to the block list, removal starts from
    // folder 0 with subgroups included, and subscriptions are on and go to folder -3. Each call
    // re-saves the record and reloads it with MoveTo.
    void save(int subDel = MailboxChoices::DeleteProcessed, int subRemove = MailboxChoices::MoveToBlockList,
              qint64 removeFolder = 0, bool subGroups = true, bool subscribe = true, qint64 subscribeFolder = -3)
    {
        mb.SaveRecord(id, QStringLiteral("liste@example.com"), QStringLiteral("127.0.0.1"), 110,
                      QStringLiteral("liste"), box->password, 0, subDel, subRemove, removeFolder, subGroups, subscribe,
                      subscribeFolder);
        ASSERT_TRUE(mb.MoveTo(id));
    }
    struct Counts
    {
        // -1 tells apart "SubscribeFinish never came" and a genuine zero count.
        double subscribed = -1, removed = -1, other = -1;
        bool failed = false;
    };
    // RunCheck has to emit its signal before it returns, since the lambdas write into the local c.
    // ctx owns the connections, so they are dropped when check returns and later runs do not write
    // into a dead Counts.
    Counts check()
    {
        Counts c;
        QObject ctx;
        QObject::connect(&mb, &cAccSubRem::SubscribeFinish, &ctx, [&](double a, double b, double o) {
            c.subscribed = a;
            c.removed = b;
            c.other = o;
        });
        QObject::connect(&mb, &cAccSubRem::SubscribeFinishFailed, &ctx, [&] { c.failed = true; });
        mb.RunCheck();
        return c;
    }
    std::shared_ptr<FakeMailbox> box;
    cAccSubRem mb;
    qint64 id = 0;
};

} // namespace

// Three requests: the same address twice, with a display name, a different subject case and
// padding, and one address already in folder -3. Only one new subscriber is counted and no
// duplicate row appears, yet all three messages are deleted.
TEST_F(SubscriptionRunTest, SubscriptionsGoToNewSubscriptionsWithoutDuplicates)
{
    addRecipient(QStringLiteral("old@example.com"), -3);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("Anna <anna@example.com>"), QStringLiteral("SUBSCRIBE")));
    box->add(QStringLiteral("u2"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral(" subscribe ")));
    box->add(QStringLiteral("u3"), mailFrom(QStringLiteral("old@example.com"), QStringLiteral("SUBSCRIBE")));
    const Counts c = check();
    EXPECT_FALSE(c.failed);
    EXPECT_EQ(c.subscribed, 1);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 1);
    EXPECT_EQ(rows(QStringLiteral("old@example.com"), -3), 1);
    EXPECT_TRUE(box->messages.isEmpty()); // all three were processed and deleted
}

// Folder 4242 matches no group, so the subscriber falls back to folder -3.
TEST_F(SubscriptionRunTest, SubscriptionToAGroupThatNoLongerExistsLandsInNewSubscriptions)
{
    save(MailboxChoices::DeleteProcessed, MailboxChoices::MoveToBlockList, 0, true, true, 4242);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    check();
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 1);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), 4242), 0);
}

// With subscriptions off, the request is counted among the other messages and left in the mailbox.
TEST_F(SubscriptionRunTest, SubscriptionsOffLeaveTheRequestsInTheMailbox)
{
    save(MailboxChoices::DeleteProcessed, MailboxChoices::MoveToBlockList, 0, true, false);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    const Counts c = check();
    EXPECT_EQ(c.subscribed, 0);
    EXPECT_EQ(c.other, 1);
    EXPECT_EQ(box->messages.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 0);
}

// Mail with an unknown subject, a sender that is not an address, and a sender made of quote and
// SQL text are all counted as other and kept. The recipients table must still exist afterwards.
TEST_F(SubscriptionRunTest, OtherMessagesAndInvalidSendersAreCountedAndKept)
{
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("Hello")));
    box->add(QStringLiteral("u2"), mailFrom(QStringLiteral("not-an-address"), QStringLiteral("REMOVE")));
    box->add(QStringLiteral("u3"),
             mailFrom(QStringLiteral("x'); DROP TABLE tb_destinatari;--@a.it"), QStringLiteral("SUBSCRIBE")));
    const Counts c = check();
    EXPECT_EQ(c.other, 3);
    EXPECT_EQ(box->messages.size(), 3);
    EXPECT_TRUE(Database::tables(list).contains(QStringLiteral("tb_destinatari")));
}

struct RemovalCase
{
    const char* name;
    int action;
    // 0 means the row is deleted rather than moved.
    qint64 expectedFolder; // where the row ends up; 0 = gone
};

class RemovalActionTest : public SubscriptionRunTest, public ::testing::WithParamInterface<RemovalCase>
{
};

// The same address is in a top group, in its subgroup in upper case, and in an unrelated group.
// One REMOVE request counts as one removal and clears the top group and the subgroup, while the
// unrelated group keeps its row. For moves, both rows arrive in the target folder and record the
// origin group's id and name; for deletion, only the unrelated row is left in the table.
TEST_P(RemovalActionTest, RemovalActsOnTheGroupAndItsSubGroupsOnly)
{
    const qint64 top = addGroup(QStringLiteral("Clienti"));
    const qint64 sub = addGroup(QStringLiteral("Nord"), top);
    const qint64 other = addGroup(QStringLiteral("Fornitori"));
    addRecipient(QStringLiteral("bob@example.com"), top);
    addRecipient(QStringLiteral("BOB@example.com"), sub);
    addRecipient(QStringLiteral("bob@example.com"), other);
    save(MailboxChoices::DeleteProcessed, GetParam().action, top, true);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("Bob <bob@example.com>"), QStringLiteral("REMOVE")));
    const Counts c = check();
    EXPECT_EQ(c.removed, 1);
    EXPECT_EQ(rows(QStringLiteral("bob@example.com"), top), 0);
    EXPECT_EQ(rows(QStringLiteral("bob@example.com"), sub), 0);
    EXPECT_EQ(rows(QStringLiteral("bob@example.com"), other), 1);
    if (GetParam().expectedFolder != 0) {
        EXPECT_EQ(rows(QStringLiteral("bob@example.com"), GetParam().expectedFolder), 2);
        EXPECT_EQ(Database::scalar(list,
                                   QStringLiteral("SELECT delete_group_nome FROM tb_destinatari "
                                                  "WHERE id_grp = ? AND delete_group_id = ?"),
                                   {GetParam().expectedFolder, top})
                      .toString(),
                  QStringLiteral("Clienti"));
    } else {
        EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari")).toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, RemovalActionTest,
                         ::testing::Values(RemovalCase{"BlockList", MailboxChoices::MoveToBlockList, -2},
                                           RemovalCase{"RecycleBin", MailboxChoices::MoveToRecycleBin, -1},
                                           RemovalCase{"Delete", MailboxChoices::DeleteAddress, 0}),
                         testsupport::CaseName());

// With subgroups off, only the chosen group's row is removed and the subgroup's row stays.
TEST_F(SubscriptionRunTest, RemovalWithoutSubGroupsKeepsTheSubGroupRows)
{
    const qint64 top = addGroup(QStringLiteral("Clienti"));
    const qint64 sub = addGroup(QStringLiteral("Nord"), top);
    addRecipient(QStringLiteral("bob@example.com"), top);
    addRecipient(QStringLiteral("bob@example.com"), sub);
    save(MailboxChoices::DeleteProcessed, MailboxChoices::DeleteAddress, top, false);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("bob@example.com"), QStringLiteral("REMOVE")));
    check();
    EXPECT_EQ(rows(QStringLiteral("bob@example.com"), top), 0);
    EXPECT_EQ(rows(QStringLiteral("bob@example.com"), sub), 1);
}

// Processed mail is kept, so the second run sees the same request again. The ledger makes it count
// 0, and the deleted subscriber is not restored.
TEST_F(SubscriptionRunTest, KeptMessagesAreNeverAppliedTwice)
{
    save(MailboxChoices::KeepProcessed);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    EXPECT_EQ(check().subscribed, 1);
    EXPECT_EQ(box->messages.size(), 1);
    // The user deletes the new subscriber; the old request must not bring her back.
    Database::exec(list, QStringLiteral("DELETE FROM tb_destinatari"));
    const Counts again = check();
    EXPECT_EQ(again.subscribed, 0);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 0);
}

// With batches of 2 and a failure on fetch 4, the batch of messages 1 and 2 is committed and the
// batch of 3 and 4 is not. Nothing is deleted, since QUIT is never sent. The second run subscribes
// only p3 to p5 and then empties the mailbox.
TEST_F(SubscriptionRunTest, DroppedConnectionFailsTheRunAndLosesNothing)
{
    mb.setBatchSize(2);
    for (int i = 1; i <= 5; ++i)
        box->add(QStringLiteral("u%1").arg(i),
                 mailFrom(QStringLiteral("p%1@example.com").arg(i), QStringLiteral("SUBSCRIBE")));
    box->failFetchAt = 4;
    const Counts c = check();
    EXPECT_TRUE(c.failed);
    EXPECT_EQ(mb.lastOutcome(), MailboxRun::Failed);
    EXPECT_FALSE(mb.lastError().isEmpty());
    // The first batch was committed; no message left the mailbox (no QUIT).
    EXPECT_EQ(rows(QStringLiteral("p1@example.com"), -3), 1);
    EXPECT_EQ(rows(QStringLiteral("p3@example.com"), -3), 0);
    EXPECT_EQ(box->messages.size(), 5);

    box->failFetchAt = 0;
    const Counts c2 = check();
    EXPECT_FALSE(c2.failed);
    EXPECT_EQ(c2.subscribed, 3); // p3..p5; p1 and p2 are not applied again
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(rows(QStringLiteral("p%1@example.com").arg(i), -3), 1) << i;
    EXPECT_TRUE(box->messages.isEmpty());
}

// A failed QUIT leaves the message on the server even though it was applied. The next run applies
// nothing new (0 subscribed) but deletes it.
TEST_F(SubscriptionRunTest, BrokenQuitIsReportedAsFailedAndTheNextRunDeletes)
{
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    box->failQuit = true;
    EXPECT_TRUE(check().failed);
    EXPECT_EQ(box->messages.size(), 1);
    box->failQuit = false;
    const Counts c = check();
    EXPECT_FALSE(c.failed);
    EXPECT_EQ(c.subscribed, 0);
    EXPECT_TRUE(box->messages.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 1);
}

// A wrong password is saved and TestState is then forced to 1. The refused login fails the run,
// the error text must not contain the password, and the stored TestState stays 1.
TEST_F(SubscriptionRunTest, RefusedLoginFailsAndTheCheckLeavesTheTestStateAlone)
{
    mb.SaveRecord(id, QStringLiteral("liste@example.com"), QStringLiteral("127.0.0.1"), 110, QStringLiteral("liste"),
                  QStringLiteral("wrong"), 0, 0, 0, 0, true, true, -3);
    // A new password makes the mailbox untested; it passed a test since.
    Database::exec(acc, QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 1"));
    mb.MoveTo(id);
    const Counts c = check();
    EXPECT_TRUE(c.failed);
    EXPECT_FALSE(mb.lastError().contains(QStringLiteral("wrong")));
    mb.MoveTo(id);
    EXPECT_EQ(mb.TestState(), 1);
}

// Three messages: the last progress signal must report 3 of 3, after at least two emissions.
TEST_F(SubscriptionRunTest, ProgressRunsToTheMailboxSize)
{
    for (int i = 1; i <= 3; ++i)
        box->add(QStringLiteral("u%1").arg(i), mailFrom(QStringLiteral("p%1@example.com").arg(i), QStringLiteral("x")));
    QSignalSpy spy(&mb, &cAccSubRem::PrgMessage);
    check();
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toDouble(), 3);
    EXPECT_EQ(spy.last().at(1).toDouble(), 3);
}

// The message has an empty uidl, so the duplicate check must rely on the message's own content for
// a second run to apply nothing.
TEST_F(SubscriptionRunTest, WithoutUidlTheMessageItselfKeepsItFromBeingAppliedTwice)
{
    save(MailboxChoices::KeepProcessed);
    box->add(QString(), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    EXPECT_EQ(check().subscribed, 1);
    Database::exec(list, QStringLiteral("DELETE FROM tb_destinatari"));
    EXPECT_EQ(check().subscribed, 0);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 0);
}

// Once the message is no longer in the mailbox, the next run drops its uidl from tb_subscribe.
TEST_F(SubscriptionRunTest, LedgerForgetsMessagesThatLeftTheMailbox)
{
    save(MailboxChoices::KeepProcessed);
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("anna@example.com"), QStringLiteral("SUBSCRIBE")));
    check();
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_subscribe WHERE uidl = 'u1'")).toInt(), 1);
    box->messages.clear(); // deleted with another mail program
    check();
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_subscribe WHERE uidl = 'u1'")).toInt(), 0);
}
