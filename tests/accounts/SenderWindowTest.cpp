/*
 * Drives the sender-account tab of the main window through WindowFixture. typeAccount fills a new
 * record, and a click on Save stores it. When the save succeeds, the click also runs a connection
 * test against a local SMTP peer. The test's outcome shows as a message, as a grid state (0
 * untested, 1 passed, 2 failed) and in the AC01_ACCOUNT TestState column. The parameterised cases
 * vary the peer, while the fixed tests cover rejected saves, a result reset by a server change,
 * stopping or closing mid-test, dependent field enabling and provider presets.
 */
#include "WindowFixture.h"

#include "mailaccounts/cAccMitt.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/mailaccounts/ScriptedServer.h"
#include "tests/support/CaseName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using ledgeron::SenderTab;

namespace {

// start fills a Peer before the window opens. passes chooses which result is expected: a passing
// one (state 1 with the Magnifico title) or a failing one (state 2 with the Attenzione title).
struct TestCase
{
    const char* name;
    // Starts the peer; gives host port and the password to type.
    std::function<void(struct Peer&)> start;
    bool passes;
};

// Holds whichever server a case starts, either an SmtpSink or a ScriptedServer. The Peer is a
// local of the test body, so the server keeps listening through the save and its test.
struct Peer
{
    std::optional<testsupport::SmtpSink> sink;
    std::unique_ptr<ScriptedServer> scripted;
    quint16 port = 0;
    QString password;
    // Passed to cboAccSSL->setCurrentIndex; it stays 2 unless a case sets another index.
    int security = 2;
};

class SenderWindowTest : public WindowFixture
{
protected:
    SenderTab* tab() { return window->senderTab(); }
    // New, then the fields of an account on 127.0.0.1.
    void typeAccount(const QString& name, quint16 port, const QString& password, int security)
    {
        SenderTab* t = tab();
        // New must come first, because before any record exists the fields are disabled.
        click(t->cmdNuovo);
        t->txtAccNome->setText(name);
        t->txtAccEmail->setText(QStringLiteral("liste@example.com"));
        // Ticking SMTP and then authentication is what enables the server and user fields filled
        // after them.
        t->chkAccSmtp->setChecked(true);
        t->txtAccServer->setText(QStringLiteral("127.0.0.1"));
        t->txtAccPorta->setText(QString::number(port));
        t->chkAccAuth->setChecked(true);
        t->txtAccUser->setText(QStringLiteral("mailer"));
        t->txtAccPass->setText(password);
        t->cboAccSSL->setCurrentIndex(security);
    }
};

// Joins the fixture with a TestCase parameter so TEST_P bodies can use the fixture's helpers.
class SaveAndTestTest : public SenderWindowTest, public ::testing::WithParamInterface<TestCase>
{
};

} // namespace

TEST_P(SaveAndTestTest, CreatedInTheWindowSavedAndTested)
{
    // These three-second limits keep the SilentServer case short, since its peer never answers.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 3);
    platform::AppSettings::setValue(QStringLiteral("Mail/ConnectTimeoutSeconds"), 3);
    Peer peer;
    // start runs first, so its port, password and security index are known when the account is
    // typed.
    GetParam().start(peer);
    open();
    typeAccount(QStringLiteral("Newsletter"), peer.port, peer.password, peer.security);
    // Set up before the click, because the result message is raised while the click runs; seen
    // then reports whether any message appeared.
    auto shown = answerNext();
    click(tab()->cmdSalva);
    ASSERT_TRUE(shown->seen);
    const LedgeronContext& c = context();
    if (GetParam().passes) {
        EXPECT_EQ(shown->instruction, c.text(QStringLiteral("Magnifico")));
        EXPECT_EQ(shown->content, c.text(QStringLiteral("AccountCorrect")));
    } else {
        EXPECT_EQ(shown->instruction, c.text(QStringLiteral("Attenzione")));
        // A failure shows the fixed text, two CRLFs, then the server's error. The size check needs
        // more than those 4 characters after the prefix, so the error part cannot be empty.
        EXPECT_TRUE(
            shown->content.startsWith(c.text(QStringLiteral("AccountNotCorrect")) + QStringLiteral("\r\n\r\n")));
        EXPECT_GT(shown->content.size(), c.text(QStringLiteral("AccountNotCorrect")).size() + 4)
            << "the server's error follows";
    }
    // The typed password must not appear in the message, in the stored Password column or in the
    // SMTP log.
    EXPECT_FALSE(shown->content.contains(peer.password));
    // The grid and the database use the same codes: 1 after a passing test, 2 after a failing one.
    const int expected = GetParam().passes ? 1 : 2;
    EXPECT_EQ(tab()->grid()->testState(1), expected);
    // Row 1 is the new record; column 1 holds its name and column 3 its server.
    EXPECT_EQ(tab()->grid()->cell(1, 1), QStringLiteral("Newsletter"));
    EXPECT_EQ(tab()->grid()->cell(1, 3), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT TestState FROM AC01_ACCOUNT")).toInt(), expected);
    EXPECT_EQ(stored(QStringLiteral("SELECT Nome FROM AC01_ACCOUNT")).toString(), QStringLiteral("Newsletter"));
    EXPECT_FALSE(stored(QStringLiteral("SELECT Password FROM AC01_ACCOUNT")).toString().contains(peer.password));
    // The tab is back in its normal state.
    EXPECT_TRUE(tab()->cmdSalva->isVisible());
    EXPECT_FALSE(tab()->cmdStopTest->isVisible());
    EXPECT_TRUE(window->TB->isTabEnabled(1));
    EXPECT_TRUE(window->cmdBackup->isEnabled());
    // Every case, passing or failing, must leave a non-empty SmtpLog.txt in the data folder.
    const auto log = platform::TextFile::read(dataFolder + QStringLiteral("SmtpLog.txt"));
    ASSERT_TRUE(log.ok);
    EXPECT_FALSE(log.text.isEmpty());
    EXPECT_FALSE(log.text.contains(peer.password));
}

// CorrectAccount and WrongPassword differ only in the typed password. UntrustedCertificate uses
// CorrectAccount's credentials but registers no trusted certificate, so the same login must fail.
INSTANTIATE_TEST_SUITE_P(
    Peers, SaveAndTestTest,
    ::testing::Values(TestCase{"CorrectAccount",
                               [](Peer& p) {
                                   p.sink.emplace(testsupport::SmtpSinkOptions{.user = QStringLiteral("mailer"),
                                                                               .password = QStringLiteral("smtp-pw-9"),
                                                                               .startTls = true,
                                                                               .requireTls = true});
                                   ASSERT_TRUE(p.sink->isRunning()) << p.sink->error().toStdString();
                                   // The sink requires STARTTLS, and naming its certificate file
                                   // here lets the handshake be accepted.
                                   platform::AppSettings::setValue(QStringLiteral("Mail/TrustedCertificates"),
                                                                   p.sink->certificateFile());
                                   p.port = p.sink->port();
                                   p.password = QStringLiteral("smtp-pw-9");
                               },
                               true},
                      TestCase{"WrongPassword",
                               [](Peer& p) {
                                   p.sink.emplace(testsupport::SmtpSinkOptions{.user = QStringLiteral("mailer"),
                                                                               .password = QStringLiteral("smtp-pw-9"),
                                                                               .startTls = true,
                                                                               .requireTls = true});
                                   ASSERT_TRUE(p.sink->isRunning()) << p.sink->error().toStdString();
                                   platform::AppSettings::setValue(QStringLiteral("Mail/TrustedCertificates"),
                                                                   p.sink->certificateFile());
                                   p.port = p.sink->port();
                                   // The sink expects smtp-pw-9, so authentication with this
                                   // password fails.
                                   p.password = QStringLiteral("wrong-pw-1");
                               },
                               false},
                      TestCase{"SilentServer",
                               [](Peer& p) {
                                   // A server given no greeting and no replies, so the test can
                                   // end only on the timeout set at the top of the test.
                                   p.scripted = std::make_unique<ScriptedServer>(QByteArray(), QList<QByteArray>{});
                                   p.port = p.scripted->port();
                                   p.password = QStringLiteral("silent-pw");
                                   p.security = 0;
                               },
                               false},
                      TestCase{"UntrustedCertificate",
                               [](Peer& p) {
                                   p.sink.emplace(testsupport::SmtpSinkOptions{.user = QStringLiteral("mailer"),
                                                                               .password = QStringLiteral("smtp-pw-9"),
                                                                               .startTls = true,
                                                                               .requireTls = true});
                                   ASSERT_TRUE(p.sink->isRunning()) << p.sink->error().toStdString();
                                   // Mail/TrustedCertificates is not set here, so the sink's
                                   // certificate is not trusted.
                                   p.port = p.sink->port();
                                   p.password = QStringLiteral("smtp-pw-9");
                               },
                               false}),
    testsupport::CaseName());

TEST_F(SenderWindowTest, AnInvalidAddressIsNeitherSavedNorTested)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    open();
    typeAccount(QStringLiteral("Uno"), sink.port(), QStringLiteral("pw"), 0);
    // liste@example is refused with EmailNonValida before anything is stored. Nome stays empty,
    // the grid state stays 0 and Save stays enabled.
    tab()->txtAccEmail->setText(QStringLiteral("liste@example"));
    auto shown = answerNext();
    click(tab()->cmdSalva);
    ASSERT_TRUE(shown->seen);
    EXPECT_EQ(shown->instruction, context().text(QStringLiteral("EmailNonValida")));
    EXPECT_EQ(stored(QStringLiteral("SELECT Nome FROM AC01_ACCOUNT")).toString(), QString());
    EXPECT_EQ(tab()->grid()->testState(1), 0);
    EXPECT_TRUE(tab()->cmdSalva->isEnabled());
}

// Covers two ways a Save click ends without a test. A port that is not a number makes the save
// fail with an application error naming SalvaDatiMittenteSuRecordset(). A name of only spaces is
// refused with NomeAccountVuoto.
TEST_F(SenderWindowTest, ASaveThatFailsOrIsSkippedIsNeverFollowedByATest)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    open();
    typeAccount(QStringLiteral("Uno"), sink.port(), QStringLiteral("pw"), 0);
    tab()->chkAccAuth->setChecked(false);

    tab()->txtAccPorta->setText(QStringLiteral("porta"));
    auto failed = answerNext();
    click(tab()->cmdSalva);
    ASSERT_TRUE(failed->seen);
    EXPECT_EQ(failed->instruction, QStringLiteral("Application error"));
    EXPECT_TRUE(failed->content.contains(QStringLiteral("SalvaDatiMittenteSuRecordset()")));
    EXPECT_EQ(tab()->grid()->testState(1), 0);

    // The port is made valid again, so the blank name is the only fault left for the second click.
    tab()->txtAccPorta->setText(QString::number(sink.port()));
    tab()->txtAccNome->setText(QStringLiteral("  "));
    auto skipped = answerNext();
    click(tab()->cmdSalva);
    ASSERT_TRUE(skipped->seen);
    EXPECT_EQ(skipped->content, context().text(QStringLiteral("NomeAccountVuoto")));
    EXPECT_EQ(tab()->grid()->testState(1), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT TestState FROM AC01_ACCOUNT")).toInt(), 0);
    // The absence of SmtpLog.txt shows that no test connection was ever made.
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("SmtpLog.txt")));
}

// Moving between grid rows stores the record being left. That is how Due's address reaches the
// database and how Uno's new server resets its state to 0.
TEST_F(SenderWindowTest, ChangingTheServerOfATestedAccountMakesItUntestedInTheList)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    open();
    typeAccount(QStringLiteral("Uno"), sink.port(), QStringLiteral("pw"), 0);
    // Without authentication the default sink must pass Uno, giving the state 1 that the later
    // change has to clear.
    tab()->chkAccAuth->setChecked(false);
    auto ok = answerNext();
    click(tab()->cmdSalva);
    ASSERT_EQ(tab()->grid()->testState(1), 1) << ok->content.toStdString();
    click(tab()->cmdNuovo);
    // New adds row 2 and selects it, so clicking row 1 afterwards leaves Due.
    ASSERT_EQ(tab()->grid()->Row(), 2);
    tab()->txtAccNome->setText(QStringLiteral("Due"));
    tab()->txtAccEmail->setText(QStringLiteral("due@example.com"));
    clickCell(tab()->grid(), 1, 1);
    ASSERT_EQ(tab()->grid()->Row(), 1);
    // Changing the server of the tested Uno record must drop it to untested once row 2 is clicked.
    tab()->txtAccServer->setText(QStringLiteral("localhost"));
    clickCell(tab()->grid(), 2, 1);
    EXPECT_EQ(tab()->grid()->Row(), 2);
    EXPECT_EQ(tab()->grid()->testState(1), 0);
    EXPECT_EQ(tab()->grid()->cell(1, 3), QStringLiteral("localhost"));
    EXPECT_EQ(stored(QStringLiteral("SELECT TestState FROM AC01_ACCOUNT WHERE Nome = 'Uno'")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT Email FROM AC01_ACCOUNT WHERE Nome = 'Due'")).toString(),
              QStringLiteral("due@example.com"));
}

TEST_F(SenderWindowTest, StopEndsASilentServersTestAtOnceAndTheUiStaysLockedUntilThen)
{
    // With a 60-second I/O timeout, only Stop can end the test within the 15-second limit checked
    // below.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 60);
    ScriptedServer silent(QByteArray(), {});
    open();
    typeAccount(QStringLiteral("Uno"), silent.port(), QStringLiteral("pw"), 0);
    bool lockedWhileRunning = false;
    bool stopShown = false;
    // Fires 300 ms into the click, while the test is still running. It records that Save is
    // hidden, that the grid, tab 2, Backup and Restore are disabled and that Stop is usable. It
    // then presses Stop, which must disable itself at once.
    QTimer::singleShot(300, window.get(), [&] {
        lockedWhileRunning = !tab()->cmdSalva->isVisible() && !tab()->grid()->isEnabled() &&
                             !window->TB->isTabEnabled(2) && !window->cmdBackup->isEnabled() &&
                             !window->cmdRestore->isEnabled();
        stopShown = tab()->cmdStopTest->isVisible() && tab()->cmdStopTest->isEnabled();
        tab()->cmdStopTest->click();
        EXPECT_FALSE(tab()->cmdStopTest->isEnabled());
    });
    auto shown = answerNext();
    QElapsedTimer t;
    t.start();
    click(tab()->cmdSalva);
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_TRUE(stopShown);
    ASSERT_TRUE(shown->seen);
    EXPECT_EQ(shown->instruction, context().text(QStringLiteral("Attenzione")));
    // A stopped test counts as failed: state 2 and the Attenzione title, after which the grid and
    // Backup are enabled again.
    EXPECT_EQ(tab()->grid()->testState(1), 2);
    EXPECT_TRUE(tab()->grid()->isEnabled());
    EXPECT_TRUE(window->cmdBackup->isEnabled());
}

TEST_F(SenderWindowTest, ClosingDuringATestStopsItAndClosesWithoutAMessage)
{
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 60);
    ScriptedServer silent(QByteArray(), {});
    open();
    typeAccount(QStringLiteral("Uno"), silent.port(), QStringLiteral("pw"), 0);
    bool stillOpenAfterClose = false;
    // Closing mid-test must leave the window visible until the test ends. It then closes within 5
    // seconds with no result message and both named database connections removed. The last log
    // line must begin with "Fine applicazione...: ".
    QTimer::singleShot(300, window.get(), [&] {
        window->close();
        stillOpenAfterClose = window->isVisible();
    });
    auto message = answerNext();
    QElapsedTimer t;
    t.start();
    click(tab()->cmdSalva);
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_TRUE(stillOpenAfterClose) << "the window waits for the test";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_FALSE(message->seen);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("ledgeron_accounts")));
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("ledgeron_list")));
    QStringList log;
    platform::TextFile::readLines(dataFolder + QStringLiteral("Log_Ledgeron.xt2"), &log);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Fine applicazione...: ")));
}

TEST_F(SenderWindowTest, FieldRulesOfTheCheckBoxesAndTheShownPassword)
{
    open();
    SenderTab* t = tab();
    // Before New, no record exists, so the name field, Delete and the new-account menu are all
    // disabled.
    EXPECT_FALSE(t->txtAccNome->isEnabled()) << "no record yet";
    EXPECT_FALSE(t->cmdElimina->isEnabled());
    EXPECT_FALSE(t->mnuPopNewAccount->isEnabled());
    click(t->cmdNuovo);
    EXPECT_TRUE(t->txtAccNome->isEnabled());
    EXPECT_TRUE(t->cmdSalva->isEnabled());
    EXPECT_TRUE(t->mnuPopNewAccount->isEnabled());
    // A new record starts with port 25.
    EXPECT_EQ(t->txtAccPorta->text(), QStringLiteral("25"));

    t->chkAccSmtp->setChecked(true);
    t->chkAccAuth->setChecked(true);
    t->txtAccServer->setText(QStringLiteral("smtp.example.it"));
    t->txtAccUser->setText(QStringLiteral("u"));
    EXPECT_TRUE(t->txtAccUser->isEnabled());
    // Unticking SMTP disables the server field but keeps its text. It also unticks authentication
    // and disables the user field.
    t->chkAccSmtp->setChecked(false);
    EXPECT_FALSE(t->txtAccServer->isEnabled());
    EXPECT_EQ(t->txtAccServer->text(), QStringLiteral("smtp.example.it")) << "disabled fields keep their text";
    EXPECT_FALSE(t->chkAccAuth->isChecked());
    EXPECT_FALSE(t->txtAccUser->isEnabled());
    // Re-ticking SMTP enables only the authentication box; the user field waits until that box is
    // ticked too.
    t->chkAccSmtp->setChecked(true);
    EXPECT_TRUE(t->chkAccAuth->isEnabled());
    EXPECT_FALSE(t->txtAccUser->isEnabled()) << "until the authentication box is ticked again";

    t->chkAccAuth->setChecked(true);
    t->txtAccPass->setText(QStringLiteral("se-cret"));
    EXPECT_EQ(t->txtAccPass->echoMode(), QLineEdit::Password);
    // Show password switches only the echo mode of txtAccPass, and no label of the window may
    // carry the password text.
    t->chkAccShowPass->setChecked(true);
    EXPECT_EQ(t->txtAccPass->echoMode(), QLineEdit::Normal);
    for (QLabel* l : window->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("se-cret"))) << l->objectName().toStdString();
    t->chkAccShowPass->setChecked(false);
    EXPECT_EQ(t->txtAccPass->echoMode(), QLineEdit::Password);
}

TEST_F(SenderWindowTest, APresetFillsTheFieldsOfTheSelectedRecordOnly)
{
    open();
    SenderTab* t = tab();
    click(t->cmdNuovo);
    // Presets are QActions in the new-account popup menu, found by object name.
    QAction* gmail = t->mnuPopNewAccount->menu()->findChild<QAction*>(QStringLiteral("cmdAccGmail"));
    ASSERT_NE(gmail, nullptr);
    gmail->trigger();
    EXPECT_EQ(t->txtAccNome->text(), QStringLiteral("Account Gmail"));
    EXPECT_EQ(t->txtAccServer->text(), QStringLiteral("smtp.gmail.com"));
    EXPECT_EQ(t->txtAccPorta->text(), QStringLiteral("465"));
    EXPECT_EQ(t->cboAccSSL->currentText(), QStringLiteral("SSL"));
    EXPECT_TRUE(t->chkAccSmtp->isChecked());
    EXPECT_TRUE(t->chkAccAuth->isChecked());
    EXPECT_TRUE(t->txtAccUser->isEnabled());
    EXPECT_EQ(t->txtAccPass->text(), QStringLiteral("fillcodehere"));
    // A preset only fills the form; the Server column stays empty until a save.
    EXPECT_EQ(stored(QStringLiteral("SELECT Server FROM AC01_ACCOUNT")).toString(), QString()) << "nothing stored yet";
    QAction* yahoo = t->mnuPopNewAccount->menu()->findChild<QAction*>(QStringLiteral("cmdAccYahoo"));
    // A second preset overwrites the same record's fields, here the user and a security index of
    // 2.
    yahoo->trigger();
    EXPECT_EQ(t->txtAccUser->text(), QStringLiteral("username"));
    EXPECT_EQ(t->cboAccSSL->currentIndex(), 2);
}
