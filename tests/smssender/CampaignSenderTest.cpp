/*
 * Tests CampaignSender against the fixture's two databases and its fake gateway. Each test inserts
 * a campaign, queues gateway answers, loads a sender and drives it in the test thread with begin
 * and then step until step returns false. It then reads the message rows and campaign totals back
 * from the history database. services wires in the history and accounts databases, a gateway
 * client aimed at the fake server, the fake scheduler and a language function. load must return
 * Ready before begin and step are used.
 */
#include "smssender/CampaignSender.h"

#include "main/sms/SmsAccounts.h"
#include "main/sms/SmsGateway.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "tests/smssender/SenderFixture.h"

#include <QSignalSpy>
#include <QSqlQuery>

using platform::Database;
using testsupport::HttpAnswer;

namespace {

// One SMS02_MESSAGGI row, its fields in the order of the outcomes query.
struct Outcome
{
    QString number;
    bool handled;
    bool sent;
    bool error;
    QString description;
    int state;
};

class CampaignSenderTest : public SenderFixture
{
protected:
    CampaignSender::Services services()
    {
        CampaignSender::Services s;
        s.history = history;
        s.accounts = accounts;
        s.gateway = &client;
        s.scheduler = &scheduler;
        // Captures this, so the sender gets the language at the moment it asks; a test can change
        // language before building the sender.
        s.languageCode = [this] { return language; };
        return s;
    }

    // Runs the whole campaign in the test thread; the failures it told.
    QStringList run(CampaignSender& sender)
    {
        QStringList failures;
        // Connected before begin so failures raised from the start are caught; only the
        // description argument is kept.
        QObject::connect(&sender, &CampaignSender::failure,
                         [&failures](const QString&, const QString& d) { failures << d; });
        sender.begin();
        while (sender.step()) {
        }
        return failures;
    }

    QList<Outcome> outcomes(qint64 id)
    {
        QList<Outcome> out;
        QSqlQuery q =
            Database::exec(history,
                           QStringLiteral("SELECT SMS02_DESTINATARIO, SMS02_ELABORATO, SMS02_INVIATO, SMS02_ERRORE,"
                                          " SMS02_ERRORE_DESC, SMS02_STATO FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?"
                                          " ORDER BY SMS02_ID"),
                           {id});
        // ORDER BY SMS02_ID keeps rows in insertion order, so o[i] is the i-th number given to
        // addCampaign.
        while (q.next())
            out << Outcome{q.value(0).toString(), q.value(1).toBool(),   q.value(2).toBool(),
                           q.value(3).toBool(),   q.value(4).toString(), q.value(5).toInt()};
        return out;
    }

    QVariantList totals(qint64 id)
    {
        QSqlQuery q =
            Database::exec(history,
                           QStringLiteral("SELECT SMS01_ELABORATO, SMS01_INVIATI, SMS01_FALLITI, SMS01_RIMASTI"
                                          " FROM SMS01_INVII WHERE SMS01_ID = ?"),
                           {id});
        q.next();
        // Columns are the handled flag, sent, failed and remaining, so {1, 2, 2, 0} reads as
        // handled, two sent, two failed, none left.
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    }

    platform::HttpClient http;
    // Built after http, which is declared first, and from the base fixture's gateway, which
    // already exists.
    SmsGateway client{http, gateway.baseUrl()};
    QString language = QStringLiteral("ENG");
};

} // namespace

TEST_F(CampaignSenderTest, SendsEveryMessageRecordsEachOutcomeAndFinishes)
{
    // The numbers come in three forms: "+391" and "00392" are requested as 391 and 392, while
    // "393", with no prefix, is never sent and is recorded as a wrong number.
    const qint64 id =
        addCampaign({QStringLiteral("+391"), QStringLiteral("00392"), QStringLiteral("393"), QStringLiteral("+394")});
    addAccount();
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=success&remaining_sms=9"));
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=success&remaining_sms=8"));
    // The third send, for +394, is refused; its description joins code and message as "11 -
    // Invalid recipient".
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=failed&code=11&message=Invalid+recipient"));
    // Only three requests name a recipient; the credit figures of this last answer end up in the
    // account row checked at the end.
    gateway.answerOnce(SmsGateway::RequestPath,
                       HttpAnswer::ok("status=success&credit_left=4.5&basic_sms=30&classic_sms=20"));
    // A scheduled task under the campaign's name, so the test can see that finishing removes it.
    scheduler.tasks[QStringLiteral("PMR_SMS_%1").arg(id)] = {};
    CampaignSender sender(services(), id);
    QString error;
    ASSERT_EQ(sender.load(&error), CampaignSender::Load::Ready) << error.toStdString();
    EXPECT_EQ(sender.toSend(), 4);
    QSignalSpy finished(&sender, &CampaignSender::finished);
    EXPECT_TRUE(run(sender).isEmpty());

    EXPECT_EQ(requestedRecipients(),
              (QStringList{QStringLiteral("391"), QStringLiteral("392"), QStringLiteral("394")}));
    const QList<Outcome> o = outcomes(id);
    EXPECT_TRUE(o[0].sent && o[0].handled && !o[0].error);
    EXPECT_EQ(o[0].description, QStringLiteral("success"));
    EXPECT_TRUE(o[1].sent);
    EXPECT_TRUE(o[2].error && !o[2].sent);
    EXPECT_EQ(o[2].description, QStringLiteral("Mobile phone number wrong"));
    EXPECT_EQ(o[3].description, QStringLiteral("11 - Invalid recipient"));
    // Two sent (+391, 00392), two failed (393 and the refused +394), none remaining.
    EXPECT_EQ(totals(id), (QVariantList{1, 2, 2, 0}));
    ASSERT_EQ(finished.size(), 1);
    // The finished signal's first argument is true for a campaign run to its end.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(scheduler.tasks.contains(QStringLiteral("PMR_SMS_%1").arg(id)));
    const SmsAccount account = SmsAccounts(accounts).all().at(0);
    EXPECT_DOUBLE_EQ(account.credit, 4.5);
    EXPECT_EQ(account.basic, 30);
    EXPECT_EQ(account.classic, 20);
}

TEST_F(CampaignSenderTest, NoMessagesLeftStopsAndMarksTheRest)
{
    const qint64 id = addCampaign({QStringLiteral("+391"), QStringLiteral("+392"), QStringLiteral("+393"),
                                   QStringLiteral("+394"), QStringLiteral("+395")});
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=success&remaining_sms=2"));
    // An answer with no remaining_sms does not stop the run; the next, with remaining_sms=0, does
    // after its own message is sent.
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=success"));
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok("status=success&remaining_sms=0"));
    // Italian is chosen, so the unsent rows get the Italian credit text.
    language = QStringLiteral("ITA");
    CampaignSender sender(services(), id);
    QString error;
    ASSERT_EQ(sender.load(&error), CampaignSender::Load::Ready);
    run(sender);
    EXPECT_EQ(requestedRecipients().size(), 3);
    const QList<Outcome> o = outcomes(id);
    for (int i = 3; i < 5; ++i) {
        EXPECT_TRUE(o[i].handled && o[i].error && !o[i].sent) << i;
        EXPECT_EQ(o[i].description, QStringLiteral("Credito insufficiente"));
    }
    // Three sent, none failed, two remaining: the rows stopped for credit count as remaining, not
    // failed.
    EXPECT_EQ(totals(id), (QVariantList{1, 3, 0, 2}));

    // With credit bought, a new run sends the two the credit did not reach.
    gateway.clearRequests();
    CampaignSender again(services(), id);
    ASSERT_EQ(again.load(&error), CampaignSender::Load::Ready);
    EXPECT_EQ(again.toSend(), 2);
    run(again);
    EXPECT_EQ(requestedRecipients(), (QStringList{QStringLiteral("394"), QStringLiteral("395")}));
    // The second run only adds to the same totals: five sent, none remaining.
    EXPECT_EQ(totals(id), (QVariantList{1, 5, 0, 0}));
}

TEST_F(CampaignSenderTest, ARerunSendsOnlyUnsentAndNeverAMessageLeftWaiting)
{
    const qint64 id =
        addCampaign({QStringLiteral("+391"), QStringLiteral("+392"), QStringLiteral("+393"), QStringLiteral("+394")});
    // As a sender killed during its second request leaves them.
    Database::exec(history, QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_ELABORATO = 1, SMS02_INVIATO = 1"
                                           " WHERE SMS02_DESTINATARIO = '+391'"));
    // State 1 marks a message whose request went out with no answer recorded.
    Database::exec(history,
                   QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_STATO = 1 WHERE SMS02_DESTINATARIO = '+392'"));
    Database::exec(history, QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_ELABORATO = 1, SMS02_ERRORE = 1,"
                                           " SMS02_ERRORE_DESC = '11 - x' WHERE SMS02_DESTINATARIO = '+393'"));
    CampaignSender sender(services(), id);
    QString error;
    ASSERT_EQ(sender.load(&error), CampaignSender::Load::Ready);
    // Only +393, refused earlier, and +394, never handled, are left to send; +391 is sent and +392
    // is waiting.
    EXPECT_EQ(sender.toSend(), 2);
    run(sender);
    // The refused one is tried again; the one left waiting is not.
    EXPECT_EQ(requestedRecipients(), (QStringList{QStringLiteral("393"), QStringLiteral("394")}));
    const QList<Outcome> o = outcomes(id);
    // The waiting row is closed as state 2, an error described as not confirmed, and is not sent
    // again.
    EXPECT_EQ(o[1].state, 2);
    EXPECT_TRUE(o[1].error && !o[1].sent);
    EXPECT_TRUE(o[1].description.startsWith(QStringLiteral("Not confirmed")));
    // Three sent (+391, +393, +394), one failed (the unconfirmed +392), none remaining.
    EXPECT_EQ(totals(id), (QVariantList{1, 3, 1, 0}));
}

TEST_F(CampaignSenderTest, TwoSendersOfOneCampaignNeverSendAMessageTwice)
{
    QStringList numbers;
    for (int i = 0; i < 20; ++i)
        numbers << QStringLiteral("+39%1").arg(100 + i);
    const qint64 id = addCampaign(numbers);
    CampaignSender first(services(), id);
    CampaignSender second(services(), id);
    QString error;
    ASSERT_EQ(first.load(&error), CampaignSender::Load::Ready);
    ASSERT_EQ(second.load(&error), CampaignSender::Load::Ready);
    first.begin();
    second.begin();
    // Steps the two senders in turn until both return false, so each sees rows the other has just
    // taken.
    bool a = true;
    bool b = true;
    while (a || b) {
        if (a)
            a = first.step();
        if (b)
            b = second.step();
    }
    QStringList sent = requestedRecipients();
    // Twenty requests with no duplicate, and the senders' own counts add up to the same twenty.
    EXPECT_EQ(sent.size(), 20);
    sent.removeDuplicates();
    EXPECT_EQ(sent.size(), 20);
    EXPECT_EQ(first.sent() + second.sent(), 20);
}

TEST_F(CampaignSenderTest, AFailedRequestIsRecordedAndTheSendGoesOn)
{
    const qint64 id = addCampaign({QStringLiteral("+391"), QStringLiteral("+392"), QStringLiteral("+393")});
    // An empty body and an HTTP 503 both count as failed sends; the third message gets the
    // standing success answer.
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok(""));
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::withStatus(503, "busy"));
    CampaignSender sender(services(), id);
    QString error;
    ASSERT_EQ(sender.load(&error), CampaignSender::Load::Ready);
    run(sender);
    const QList<Outcome> o = outcomes(id);
    EXPECT_TRUE(o[0].error && !o[0].sent);
    EXPECT_FALSE(o[0].description.isEmpty());
    EXPECT_TRUE(o[1].error && !o[1].sent);
    EXPECT_TRUE(o[2].sent);
    EXPECT_EQ(totals(id), (QVariantList{1, 1, 2, 0}));
}

TEST_F(CampaignSenderTest, NothingToSendAndUnknownCampaignsEndQuietly)
{
    const qint64 id = addCampaign({QStringLiteral("+391")});
    Database::exec(history, QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_INVIATO = 1"));
    QString error;
    // A campaign whose every message is sent and an id with no campaign both give NothingToSend,
    // and no request is made.
    EXPECT_EQ(CampaignSender(services(), id).load(&error), CampaignSender::Load::NothingToSend);
    EXPECT_EQ(CampaignSender(services(), id + 100).load(&error), CampaignSender::Load::NothingToSend);
    EXPECT_EQ(gateway.requestCount(), 0);
}

TEST_F(CampaignSenderTest, StopLeavesTheCampaignUnfinished)
{
    const qint64 id = addCampaign({QStringLiteral("+391"), QStringLiteral("+392"), QStringLiteral("+393")});
    scheduler.tasks[QStringLiteral("PMR_SMS_%1").arg(id)] = {};
    CampaignSender sender(services(), id);
    QString error;
    ASSERT_EQ(sender.load(&error), CampaignSender::Load::Ready);
    sender.begin();
    // The first step sends one message; after stop the next step returns false.
    EXPECT_TRUE(sender.step());
    sender.stop();
    EXPECT_FALSE(sender.step());
    EXPECT_EQ(requestedRecipients().size(), 1);
    // The handled flag stays 0 and the scheduled task stays, so the campaign can be run again.
    EXPECT_EQ(totals(id).at(0).toInt(), 0);
    EXPECT_TRUE(scheduler.tasks.contains(QStringLiteral("PMR_SMS_%1").arg(id)));
}
