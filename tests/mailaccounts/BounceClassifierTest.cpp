/*
 * Tests bounce classification end to end: sample .eml files are parsed with InboundMessage::parse
 * and classified against the default rules. Each verdict's kind and failed addresses are compared
 * with a companion .expected file. Further cases check that a stored rule counts only while it is
 * active and that each rule field and condition matches regardless of letter case. They also check
 * how InboundMessage strips an address down to its bare form and still reads the headers of a
 * damaged message.
 */
#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/InboundMessage.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Maps a verdict kind to the word used on the first line of an .expected file; NotBounce falls out
// of the switch and gives none.
QString kindName(BounceVerdict::Kind k)
{
    switch (k) {
    case BounceVerdict::Bounce:
        return QStringLiteral("bounce");
    case BounceVerdict::Delayed:
        return QStringLiteral("delayed");
    case BounceVerdict::AutoReply:
        return QStringLiteral("autoreply");
    case BounceVerdict::NotBounce:
        break;
    }
    return QStringLiteral("none");
}

// An unopenable file comes back as an empty array, so a missing .eml or .expected file is caught
// by the emptiness assertions in the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every tests/data/bounces/*.eml is classified as its .expected file says:
// the kind on the first line, then the failed addresses.
TEST(BounceClassifier, SampleMessagesFromSeveralMailServers)
{
    const QDir dir(testsupport::TestEnvironment::testDataFolder() + QStringLiteral("/bounces"));
    const QStringList files = dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    // Without this guard a wrong data folder would give no files, and the loop would pass without
    // checking anything.
    ASSERT_GE(files.size(), 10);
    QList<BounceRule> rules = BounceRuleStore::defaults();
    // Gives each default rule a distinct id from 1 upward before the classifier is built from
    // them.
    for (int i = 0; i < rules.size(); ++i)
        rules[i].id = i + 1;
    const BounceClassifier classifier(rules, QStringLiteral("ritorni@example.com"));
    for (const QString& name : files) {
        const QByteArray raw = readAll(dir.filePath(name));
        ASSERT_FALSE(raw.isEmpty()) << name.toStdString();
        // For a.eml the file a.expected is read and split on newlines with empty lines dropped, so
        // a trailing newline adds no address. The first line is the kind and the rest are the
        // addresses in order.
        QStringList expected =
            QString::fromUtf8(
                readAll(dir.filePath(QString(name).replace(QStringLiteral(".eml"), QStringLiteral(".expected")))))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
        const BounceVerdict v = classifier.classify(InboundMessage::parse(raw));
        // takeFirst removes the kind, so the next comparison sees only the addresses; the
        // verdict's reason is printed to explain a mismatch.
        EXPECT_EQ(kindName(v.kind), expected.takeFirst()) << name.toStdString() << " " << v.reason.toStdString();
        EXPECT_EQ(v.addresses, expected) << name.toStdString();
    }
}

TEST(BounceClassifier, InactiveRulesAreIgnored)
{
    BounceRule rule;
    // A wording only the stored rule knows: the built-in ones do not
    // recognise it.
    rule.testo = QStringLiteral("Esito invio");
    // While the rule is inactive the same message must come out NotBounce, which shows that the
    // rule was skipped and that no built-in rule catches it either.
    rule.attiva = false;
    const QByteArray raw = "From: x@example.it\r\nSubject: Esito invio: hi\r\n\r\nfailed for lost@example.org\r\n";
    EXPECT_EQ(BounceClassifier({rule}, QStringLiteral("r@example.com")).classify(InboundMessage::parse(raw)).kind,
              BounceVerdict::NotBounce);
    rule.attiva = true;
    const BounceVerdict v =
        BounceClassifier({rule}, QStringLiteral("r@example.com")).classify(InboundMessage::parse(raw));
    EXPECT_EQ(v.kind, BounceVerdict::Bounce);
    EXPECT_EQ(v.addresses, QStringList{QStringLiteral("lost@example.org")});
}

// One row of the rule table: the field to look at, the condition, the text, and whether the rule
// should match the fixed message in the test.
struct RuleCase
{
    const char* name;
    int campo;
    int condizione;
    const char* testo;
    bool matches;
};

class BounceRuleMatch : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(BounceRuleMatch, FieldAndConditionIgnoringCase)
{
    // With the subject Returned mail: see transcript, returned begins it and transcript ends it.
    // see does not begin it, and returned mail is not the whole subject, so BeginsWith see and
    // Equals do not match.
    const QByteArray raw =
        "From: Mail System <MAILER-DAEMON@mx.example.org>\r\nSubject: Returned mail: see transcript\r\n"
        "X-Note: spam\r\n\r\nUser unknown in virtual table\r\n";
    BounceRule r;
    r.campo = GetParam().campo;
    r.condizione = GetParam().condizione;
    r.testo = QString::fromUtf8(GetParam().testo);
    EXPECT_EQ(r.matches(InboundMessage::parse(raw)), GetParam().matches);
}

// The last case uses blank-only text, which must not match even under Contains, so an empty rule
// cannot flag every message.
INSTANTIATE_TEST_SUITE_P(
    Rules, BounceRuleMatch,
    ::testing::Values(RuleCase{"SubjectContains", BounceRule::Subject, BounceRule::Contains, "RETURNED MAIL", true},
                      RuleCase{"SubjectBegins", BounceRule::Subject, BounceRule::BeginsWith, "returned", true},
                      RuleCase{"SubjectBeginsNot", BounceRule::Subject, BounceRule::BeginsWith, "see", false},
                      RuleCase{"SubjectEnds", BounceRule::Subject, BounceRule::EndsWith, "transcript", true},
                      RuleCase{"SubjectEquals", BounceRule::Subject, BounceRule::Equals, "returned mail", false},
                      RuleCase{"SenderContains", BounceRule::Sender, BounceRule::Contains, "mailer-daemon@", true},
                      RuleCase{"BodyContains", BounceRule::Body, BounceRule::Contains, "user unknown", true},
                      RuleCase{"HeadersContain", BounceRule::Headers, BounceRule::Contains, "x-note: spam", true},
                      RuleCase{"EmptyTextNeverMatches", BounceRule::Subject, BounceRule::Contains, "  ", false}),
    testsupport::CaseName());

TEST(InboundMessage, BareAddressForms)
{
    // The address is pulled out of a display-name form, a form prefixed with rfc822; and a form
    // with a trailing comment; text without an address gives an empty string.
    EXPECT_EQ(InboundMessage::bareAddress(QStringLiteral("Anna <anna@example.com>")),
              QStringLiteral("anna@example.com"));
    EXPECT_EQ(InboundMessage::bareAddress(QStringLiteral("rfc822; b@example.com")), QStringLiteral("b@example.com"));
    EXPECT_EQ(InboundMessage::bareAddress(QStringLiteral("c@example.com (Carlo)")), QStringLiteral("c@example.com"));
    EXPECT_TRUE(InboundMessage::bareAddress(QStringLiteral("no address")).isEmpty());
}

TEST(InboundMessage, DamagedMessageStillGivesItsHeaders)
{
    // The body claims to be multipart with no boundary and stops mid-part, yet From and Subject
    // must still be read.
    const QByteArray raw =
        "From: a@example.com\r\nSubject: REMOVE\r\nContent-Type: multipart/mixed\r\n\r\n--x\r\nbroken";
    const InboundMessage m = InboundMessage::parse(raw);
    EXPECT_EQ(m.fromAddress(), QStringLiteral("a@example.com"));
    EXPECT_EQ(m.subject(), QStringLiteral("REMOVE"));
}
