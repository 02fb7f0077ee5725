// Sender accounts read for sending, and the security mode handed to the SMTP component.
#include "tests/mailaccounts/MailFixture.h"

#include "mailaccounts/SenderAccounts.h"
#include "mailaccounts/cAccMitt.h"
#include "platform/SmtpComponent.h"
#include "tests/support/CaseName.h"

using platform::Database;

namespace {

class SenderAccountsTest : public MailFixture
{
protected:
    // Creates an account through cAccMitt with a fixed server, port 587, authentication on, user
    // name and password. TestState is then written with SQL, so each account carries exactly the
    // state the test asks for. tipoSsl is 0 unless given.
    qint64 addAccount(const QString& name, const QString& email, int testState, int tipoSsl = 0)
    {
        cAccMitt a;
        a.setAccountConnection(acc);
        const qint64 id = a.NewRecord();
        a.SaveRecord(id, name, email, true, QStringLiteral("smtp.example.com"), 587, true, QStringLiteral("user"),
                     QStringLiteral("pw-1"), tipoSsl);
        Database::exec(acc, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = ? WHERE ID = ?"), {testState, id});
        return id;
    }
};

} // namespace

// Four accounts with TestState 1, 0, 2 and 1. Only the two with state 1 are listed, and they come
// back in creation order: the first account, then the last.
TEST_F(SenderAccountsTest, ListHoldsTheTestedAccountsInTheirOrder)
{
    const qint64 first = addAccount(QStringLiteral("Vendite"), QStringLiteral("vendite@example.org"), 1, 2);
    addAccount(QStringLiteral("Mai provato"), QStringLiteral("nuovo@example.org"), 0);
    addAccount(QStringLiteral("Fallito"), QStringLiteral("ko@example.org"), 2);
    const qint64 last = addAccount(QStringLiteral("Ufficio"), QStringLiteral("ufficio@example.org"), 1);

    QString error;
    const QList<SenderAccount> tested = SenderAccounts::listTested(acc, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(tested.size(), 2);
    EXPECT_EQ(tested.at(0).id, first);
    EXPECT_EQ(tested.at(1).id, last);
    const SenderAccount& a = tested.at(0);
    EXPECT_EQ(a.caption(), QStringLiteral("Vendite [vendite@example.org]"));
    EXPECT_TRUE(a.useSmtp);
    EXPECT_EQ(a.server, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(a.porta, 587);
    EXPECT_TRUE(a.auth);
    EXPECT_EQ(a.user, QStringLiteral("user"));
    // The password is stored sealed and read back decrypted.
    EXPECT_EQ(a.password, QStringLiteral("pw-1")); // read back in clear from its sealed form
    EXPECT_EQ(a.tipoSsl, 2);
}

// load fetches by id whatever the TestState is. An id with no row gives an empty optional and
// leaves the error empty, so a missing account is not reported as an error.
TEST_F(SenderAccountsTest, OneAccountIsLoadedWhateverItsTestState)
{
    const qint64 untested = addAccount(QStringLiteral("Nuovo"), QStringLiteral("nuovo@example.org"), 0);
    QString error;
    const std::optional<SenderAccount> a = SenderAccounts::load(acc, untested, &error);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->email, QStringLiteral("nuovo@example.org"));
    EXPECT_FALSE(SenderAccounts::load(acc, untested + 1, &error).has_value());
    EXPECT_TRUE(error.isEmpty());
}

// With the table dropped, both calls fail. listTested returns an empty list with an error that
// names the table, and load returns no value with a non-empty error.
TEST_F(SenderAccountsTest, UnreadableDatabaseGivesItsError)
{
    Database::exec(acc, QStringLiteral("DROP TABLE AC01_ACCOUNT"));
    QString error;
    EXPECT_TRUE(SenderAccounts::listTested(acc, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("AC01_ACCOUNT"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(SenderAccounts::load(acc, 1, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// One tipoSsl value, the expected return of applySecurity, and the security mode and port that
// should end up in the component's settings.
struct SecurityCase
{
    const char* name;
    int tipoSsl;
    bool known;
    SmtpSettings::Security security;
    int port;
};

class SecurityMode : public ::testing::TestWithParam<SecurityCase>
{
};

} // namespace

// The component starts on port 2500 while the account says 587, so the expected port shows whose
// port was kept. Modes 0 to 2 apply 587. Mode 3 keeps 2500. Unknown values such as 4 and -1 return
// false and leave security None on port 2500.
TEST_P(SecurityMode, ReachesTheComponent)
{
    const SecurityCase& c = GetParam();
    SmtpComponent smtp;
    smtp.SetServerPort(2500);
    SenderAccount a;
    a.porta = 587;
    a.tipoSsl = c.tipoSsl;
    EXPECT_EQ(SenderAccounts::applySecurity(smtp, a), c.known);
    const SmtpSettings s = smtp.settings();
    EXPECT_EQ(s.security, c.security);
    EXPECT_EQ(s.port, c.port);
}

using Sec = SmtpSettings::Security;
INSTANTIATE_TEST_SUITE_P(Modes, SecurityMode,
                         ::testing::Values(SecurityCase{"none", 0, true, Sec::None, 587},
                                           SecurityCase{"ssl", 1, true, Sec::Implicit, 587},
                                           SecurityCase{"tls", 2, true, Sec::StartTls, 587},
                                           // The automatic mode chooses its own port.
                                           SecurityCase{"automatic", 3, true, Sec::Auto, 2500},
                                           SecurityCase{"unknown", 4, false, Sec::None, 2500},
                                           SecurityCase{"negative", -1, false, Sec::None, 2500}),
                         testsupport::CaseName());
