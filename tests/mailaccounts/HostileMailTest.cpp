/*
 * Exercises the limits that guard mail handling against hostile input. InboundMessage::refusal
 * must flag messages that are too large or that nest too many multipart headers, and parse and
 * htmlText must stay fast on pathological input. Bounce classification must also stay fast on a
 * long run of header-like lines. A fixture then runs a cAccSubRem check against a FakeMailbox:
 * refused mail stays on the server, is counted by lastRefused and is named in the check log, while
 * acceptable mail is still processed.
 */
#include "tests/mailaccounts/FakeMail.h"
#include "tests/mailaccounts/MailFixture.h"

#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccSubRem.h"
#include "tests/support/CaseName.h"

#include <QElapsedTimer>

namespace {

// A mail whose body is `levels` multipart parts, each inside the one before.
QByteArray nestedMail(int levels, const QString& subject = QStringLiteral("SUBSCRIBE"))
{
    QByteArray m =
        "From: anna@example.com\r\nTo: liste@example.com\r\nSubject: " + subject.toUtf8() + "\r\nMIME-Version: 1.0\r\n";
    // Each level opens with its own Content-Type header and boundary bN, so a mail of n levels
    // carries n multipart headers; for 2 levels the order is b0, then b1.
    for (int i = 0; i < levels; ++i)
        m += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i) + "\"\r\n\r\n--b" +
             QByteArray::number(i) + "\r\n";
    m += "Content-Type: text/plain\r\n\r\nhello\r\n";
    // Boundaries close innermost first, b1 then b0 for two levels, so the structure stays well
    // formed and only its depth is at issue.
    for (int i = levels - 1; i >= 0; --i)
        m += "--b" + QByteArray::number(i) + "--\r\n";
    return m;
}

struct RefusalCase
{
    const char* name;
    QByteArray raw;
    InboundMessage::Refusal expected;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

} // namespace

TEST_P(RefusalTest, MailPastTheLimitsIsRefusedBeforeParsing)
{
    EXPECT_EQ(InboundMessage::refusal(GetParam().raw), GetParam().expected);
}

// The two nested cases pin the boundary: kMaxMultipartHeaders multipart headers pass and one more
// is TooDeep. many_single_parts shows that text/plain types and an X-Content-Type header do not
// count, even a thousand of each. too_large is one byte over kMaxSize.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"plain", mailFrom(QStringLiteral("a@b.it"), QStringLiteral("hi")), InboundMessage::Refusal::None},
        RefusalCase{"nested_to_the_limit", nestedMail(InboundMessage::kMaxMultipartHeaders),
                    InboundMessage::Refusal::None},
        RefusalCase{"nested_past_the_limit", nestedMail(InboundMessage::kMaxMultipartHeaders + 1),
                    InboundMessage::Refusal::TooDeep},
        RefusalCase{"nested_5000_levels", nestedMail(5000), InboundMessage::Refusal::TooDeep},
        // Letter case, blanks before the colon and a value on a folded line all count.
        RefusalCase{"odd_header_forms",
                    QByteArray("Subject: x\r\n")
                        .append(QByteArray("content-TYPE \t:\r\n\tMultiPart/Mixed; boundary=z\r\n")
                                    .repeated(InboundMessage::kMaxMultipartHeaders + 1)),
                    InboundMessage::Refusal::TooDeep},
        RefusalCase{"many_single_parts",
                    QByteArray("Subject: x\r\n")
                        .append(QByteArray("Content-Type: text/plain\r\n").repeated(1000))
                        .append(QByteArray("X-Content-Type: multipart/mixed\r\n").repeated(1000)),
                    InboundMessage::Refusal::None},
        RefusalCase{"too_large", QByteArray(InboundMessage::kMaxSize + 1, 'a'), InboundMessage::Refusal::TooLarge}),
    testsupport::CaseName());

TEST(InboundMessageLimits, AMailOf5000NestedLevelsIsReadFastWithItsHeadersOnly)
{
    const QByteArray raw = nestedMail(5000);
    // Guards that the input is big enough for the timing to mean something: 5000 levels come to
    // more than 250 kB.
    ASSERT_GT(raw.size(), 250 * 1000);
    QElapsedTimer t;
    t.start();
    const InboundMessage m = InboundMessage::parse(raw);
    // One second is the budget for parsing a mail nested 5000 levels deep.
    EXPECT_LT(t.elapsed(), 1000);
    // A refused mail still yields its Subject and From, but its body is not read, so bodyText is
    // empty.
    EXPECT_EQ(m.refused(), InboundMessage::Refusal::TooDeep);
    EXPECT_EQ(m.subject(), QStringLiteral("SUBSCRIBE"));
    EXPECT_EQ(m.fromAddress(), QStringLiteral("anna@example.com"));
    EXPECT_TRUE(m.bodyText().isEmpty());
}

TEST(InboundMessageLimits, AMailWithinTheLimitsIsReadWhole)
{
    // Twelve levels are within the limit, so the text part at the bottom is reached and decoded.
    const InboundMessage m = InboundMessage::parse(nestedMail(12));
    EXPECT_EQ(m.refused(), InboundMessage::Refusal::None);
    EXPECT_EQ(m.bodyText().trimmed(), QStringLiteral("hello"));
}

struct HtmlCase
{
    const char* name;
    const char* html;
    const char* text;
};

class HtmlTextTest : public ::testing::TestWithParam<HtmlCase>
{
};

TEST_P(HtmlTextTest, ScriptsStylesAndTagsBecomeBlanks)
{
    EXPECT_EQ(InboundMessage::htmlText(QString::fromUtf8(GetParam().html)), QString::fromUtf8(GetParam().text));
}

// Each tag becomes one blank, a script or style element becomes one blank, and entities are
// decoded. A script ends only at its own closing tag, and an unclosed one leaves its text behind a
// blank. A < with a later > counts as a tag, as in 1 < 2 > 0 <, while a final < with no > stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlTextTest,
    ::testing::Values(HtmlCase{"tags", "<p>Hello <b>world</b></p>", " Hello  world  "},
                      HtmlCase{"script_and_style", "a<script type=x>var s='<p>';</script>b<STYLE>p{}</Style>c",
                               "a b c"},
                      HtmlCase{"script_closes_only_itself", "<script>x</style>y</script>z", " z"},
                      HtmlCase{"unclosed_script_leaves_its_text", "<script>var a=1;", " var a=1;"},
                      HtmlCase{"second_script_after_an_unclosed_style", "<style>p<script>q</script>r", " p r"},
                      HtmlCase{"lone_angle_brackets", "1 < 2 > 0 <", "1   0 <"},
                      HtmlCase{"entities", "&lt;a&gt; &amp;&nbsp;x", "<a> & x"},
                      HtmlCase{"multi_byte", "<i>àè</i>€", " àè €"}),
    testsupport::CaseName());

TEST(InboundMessageLimits, UnclosedScriptsAndAngleBracketsAreStrippedInLinearTime)
{
    // Each unit is repeated past 400 K characters to make input that never closes properly:
    // unclosed scripts and styles, bare < signs, and scripts closed by the wrong tag. Scanning
    // ahead from every opener would cost time quadratic in the size, so the one-second bound
    // checks for linear stripping.
    for (const QString& unit : {QStringLiteral("<script>"), QStringLiteral("<style a=1>"), QStringLiteral("<"),
                                QStringLiteral("<script>x</style>")}) {
        QString html;
        while (html.size() < 400 * 1024)
            html += unit;
        QElapsedTimer t;
        t.start();
        const QString text = InboundMessage::htmlText(html);
        EXPECT_LT(t.elapsed(), 1000) << unit.toStdString();
        // Non-empty output shows the input was stripped and not simply discarded.
        EXPECT_FALSE(text.isEmpty());
    }
}

// A returned mail whose text goes on with thousands of lines that look like
// headers but never make up a returned original (no two of the telling
// ones): each such line used to be matched again for the twelve lines that
// follow it, twice over.
TEST(ReturnedMailLimits, ANoticeOfThousandsOfHeaderLikeLinesIsClassifiedFast)
{
    QByteArray raw = "From: Mail Delivery System <MAILER-DAEMON@mx.example.org>\r\n"
                     "To: returns@example.com\r\nSubject: Undelivered Mail Returned to Sender\r\n"
                     "Content-Type: text/plain\r\n\r\n"
                     "This is the mail system.\r\n\r\n"
                     "<gone@example.org>: host mx.example.org said: 550 5.1.1 User unknown\r\n\r\n";
    // Appends alternating Content-Transfer-Encoding and X-Part lines until the message passes 500
    // kB.
    for (int i = 0; raw.size() < 500 * 1000; ++i)
        raw += (i % 2 ? "X-Part: " : "Content-Transfer-Encoding: 7bit; n=") + QByteArray::number(i) + "\r\n";
    const InboundMessage m = InboundMessage::parse(raw);
    // The message must pass the limits, so the 200 ms budget below measures classify alone.
    ASSERT_EQ(m.refused(), InboundMessage::Refusal::None);
    const BounceClassifier classifier(BounceRuleStore::defaults(), QStringLiteral("returns@example.com"));
    QElapsedTimer t;
    t.start();
    const BounceVerdict v = classifier.classify(m);
    EXPECT_LT(t.elapsed(), 200);
    EXPECT_EQ(v.kind, BounceVerdict::Bounce) << v.reason.toStdString();
    // The single address from the 550 line must still be found despite the long tail of
    // header-like lines.
    EXPECT_EQ(v.addresses, QStringList{QStringLiteral("gone@example.org")});
}

namespace {

class HostileMailboxTest : public MailFixture
{
protected:
    // Connects a cAccSubRem to the fixture's two databases and to FakeChannels on a new box. It
    // then saves one account that uses the box's password, with DeleteProcessed and
    // MoveToBlockList as choices and group -3, and moves to that account. The tests count rows in
    // group -3 with rows.
    void SetUp() override
    {
        MailFixture::SetUp();
        box = std::make_shared<FakeMailbox>();
        mb.setAccountConnection(acc);
        mb.setListConnection(list);
        mb.setChannels(std::make_shared<FakeChannels>(box));
        id = mb.NewRecord();
        mb.SaveRecord(id, QStringLiteral("liste@example.com"), QStringLiteral("127.0.0.1"), 110,
                      QStringLiteral("liste"), box->password, 0, MailboxChoices::DeleteProcessed,
                      MailboxChoices::MoveToBlockList, 0, true, true, -3);
        ASSERT_TRUE(mb.MoveTo(id));
    }
    void TearDown() override
    {
        // Detaches both connections from mb before the fixture closes them, so mb holds neither
        // when they are removed.
        mb.setAccountConnection(QSqlDatabase());
        mb.setListConnection(QSqlDatabase());
        MailFixture::TearDown();
    }
    std::shared_ptr<FakeMailbox> box;
    cAccSubRem mb;
    qint64 id = 0;
};

} // namespace

TEST_F(HostileMailboxTest, MailPastTheLimitsIsLeftInTheMailboxCountedAndLogged)
{
    // There are three messages: u1 an ordinary subscription, u2 nested past the limit, and u3
    // listed above kMaxSize.
    box->add(QStringLiteral("u1"), mailFrom(QStringLiteral("bruno@example.com"), QStringLiteral("SUBSCRIBE")));
    box->add(QStringLiteral("u2"), nestedMail(5000));
    // Listed past the size limit: never downloaded (fetching it would drop the connection).
    box->add(QStringLiteral("u3"), mailFrom(QStringLiteral("carla@example.com"), QStringLiteral("SUBSCRIBE")),
             InboundMessage::kMaxSize + 1);
    // RETR of u3 would drop the connection, so a run that completes shows u3 was judged by its
    // listed size and never fetched.
    box->failFetchAt = 3;
    double subscribed = -1;
    QObject ctx;
    QObject::connect(&mb, &cAccSubRem::SubscribeFinish, &ctx, [&](double s, double, double) { subscribed = s; });
    EXPECT_TRUE(mb.RunCheck());
    EXPECT_EQ(mb.lastOutcome(), MailboxRun::Completed) << mb.lastError().toStdString();
    EXPECT_EQ(subscribed, 1);
    // Two messages are refused, u2 by its depth and u3 by its size. Only bruno joins group -3, and
    // only u1 is deleted at QUIT, which leaves u2 and u3 in that order.
    EXPECT_EQ(mb.lastRefused(), 2);
    EXPECT_EQ(rows(QStringLiteral("bruno@example.com"), -3), 1);
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 0);
    EXPECT_EQ(rows(QStringLiteral("carla@example.com"), -3), 0);
    ASSERT_EQ(box->messages.size(), 2);
    EXPECT_EQ(box->messages.at(0).uid, QStringLiteral("u2"));
    EXPECT_EQ(box->messages.at(1).uid, QStringLiteral("u3"));
    // The log reasons state the limits as numbers.
    EXPECT_TRUE(mb.CheckLog().contains(QStringLiteral("more than 64 multipart sections")))
        << mb.CheckLog().toStdString();
    EXPECT_TRUE(mb.CheckLog().contains(QStringLiteral("larger than 33554432 bytes")));

    // The next check leaves them again and still counts them.
    box->failFetchAt = 2;
    // After the first run u2 is message 1 and u3 is message 2, so failFetchAt again points at the
    // oversized u3. The run completes only if u3 is skipped once more.
    EXPECT_TRUE(mb.RunCheck());
    EXPECT_EQ(mb.lastOutcome(), MailboxRun::Completed);
    EXPECT_EQ(mb.lastRefused(), 2);
    EXPECT_EQ(box->messages.size(), 2);
}
