/*
 * Drives the SMS windows through their slot methods against the fixture's list, account and
 * history databases, an HTTP fixture that answers gateway requests, and a fake scheduler and
 * process launcher. Every task dialog goes through a runner installed in SetUp, which records what
 * the dialog showed and returns the next queued button. Each test therefore sets answers before an
 * action and reads shown afterwards. The tests cover the computer account form, the accounts
 * window with its credit check and backup, and the campaign window's counting, registration,
 * launching and scheduling. They also cover the history window's listing, colouring and deletion.
 */
#include "common/ui/TaskDialog.h"
#include "main/language/bVAR.h"
#include "main/sms/SmsAccounts.h"
#include "main/sms/SmsComposer.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsHistory.h"
#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsRegistration.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/frmAccountSMS.h"
#include "main/sms/ui/frmAuthPC.h"
#include "main/sms/ui/frmInviaSMS.h"
#include "main/sms/ui/frmSmsHistory.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "tests/fixtures/FakeProcessLauncher.h"
#include "tests/fixtures/FakeScheduler.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/main/sms/SmsFixture.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>

using platform::Database;
using testsupport::HttpAnswer;

namespace {

// What one dialog showed, captured by the runner so tests can check its wording and icon after the
// action.
struct Shown
{
    QString title;
    QString instruction;
    QString content;
    int icon;
};

class SmsWindowsTest : public SmsFixture
{
protected:
    void SetUp() override
    {
        SmsFixture::SetUp();
        // Every dialog shown through SmsTask goes to this runner instead of the screen; it records
        // the dialog and returns the next queued answer, or 1 when the queue is empty.
        SmsTask::setRunner([this](TaskDialog& d) {
            shown << Shown{d.windowTitle(), d.mainInstruction(), d.content(), d.mainIcon()};
            const int answer = answers.isEmpty() ? 1 : answers.takeFirst();
            return answer;
        });
    }
    void TearDown() override
    {
        // Clears the runner so later tests do not write into this fixture's lists after the
        // fixture is gone.
        SmsTask::setRunner({});
        SmsFixture::TearDown();
    }

    // Wires a window to the fixture: its databases, HTTP client, scheduler and launcher, the
    // gateway fixture's base URL, a file chooser that returns chosenFile, and a link opener that
    // records each link.
    SmsWindowServices services()
    {
        SmsWindowServices s;
        s.list = list;
        s.accounts = accounts;
        s.history = history;
        s.http = &http;
        s.scheduler = &scheduler;
        s.launcher = &launcher;
        s.gatewayBase = [this] { return gateway.baseUrl(); };
        // Tests cancel the file dialog by leaving chosenFile empty.
        s.chooseFile = [this](QWidget*, const QString&, const QString&, bool) { return chosenFile; };
        s.openLink = [this](QWidget*, const QUrl& u) {
            links << u.toString();
            return true;
        };
        return s;
    }

    // Finds a child widget of type T by object name and records a test failure that names it when
    // it is absent.
    template <class T>
    T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QList<Shown> shown;
    QList<int> answers; // buttons pressed on the dialogs, in order (default OK)
    QStringList links;
    QString chosenFile;
    platform::HttpClient http;
    testsupport::HttpFixture gateway;
    testsupport::FakeScheduler scheduler;
    testsupport::FakeProcessLauncher launcher;
};

} // namespace

TEST_F(SmsWindowsTest, ComputerAccountIsStoredSealedAndAnotherUserRefused)
{
    frmAuthPC w(services());
    // The blanks around the username and password are trimmed before storing, so the stored
    // username equals the current user exactly.
    child<QLineEdit>(w, "txtUsername")->setText(QStringLiteral("  ") + SmsLaunch::currentUser() + QStringLiteral(" "));
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral(" secret "));
    EXPECT_TRUE(w.cmdSalva_Click());
    // The password reads back in plain text while the column holds something else, so it is sealed
    // when stored.
    const auto row = SmsAccounts(accounts).computerAccount();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->username, SmsLaunch::currentUser());
    EXPECT_EQ(row->password, QStringLiteral("secret"));
    EXPECT_NE(Database::scalar(accounts, QStringLiteral("SELECT SM00_PASSWORD FROM SM00_AUTH")).toString(),
              QStringLiteral("secret"));
    // Exactly one row with code 1 holds the computer account.
    EXPECT_EQ(count(accounts, QStringLiteral("SELECT count(*) FROM SM00_AUTH WHERE SM00_CODE = 1")), 1);

    // Any other username is refused with one dialog that names it, and the stored account keeps
    // the current user.
    child<QLineEdit>(w, "txtUsername")->setText(QStringLiteral("someone-else"));
    EXPECT_FALSE(w.cmdSalva_Click());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].content.contains(QStringLiteral("someone-else")));
    EXPECT_EQ(SmsAccounts(accounts).computerAccount()->username, SmsLaunch::currentUser());

    // A new window shows what is stored; an empty password stays empty.
    child<QLineEdit>(w, "txtUsername")->setText(SmsLaunch::currentUser());
    child<QLineEdit>(w, "txtPassword")->clear();
    // An empty password is saved as empty, and a new window loads both fields from the stored
    // account.
    EXPECT_TRUE(w.cmdSalva_Click());
    frmAuthPC again(services());
    EXPECT_EQ(child<QLineEdit>(again, "txtPassword")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(again, "txtUsername")->text(), SmsLaunch::currentUser());
}

TEST_F(SmsWindowsTest, AccountsWindowCreatesEditsAndAsksBeforeLeavingAnEdit)
{
    frmAccountSMS w(services());
    // With no accounts yet, delete and the credit test are disabled.
    EXPECT_FALSE(child<QPushButton>(w, "cmdElimina")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdTest")->isEnabled());
    // Each new account gets default values and a username built from its id, and the newest
    // account becomes the current row.
    w.cmdNuovo_Click();
    w.cmdNuovo_Click();
    ASSERT_EQ(w.accounts().size(), 2);
    const SmsAccount first = w.accounts().at(0);
    EXPECT_EQ(first.username, QStringLiteral("username%1").arg(first.id));
    EXPECT_EQ(first.password, QStringLiteral("pwdvalue"));
    EXPECT_EQ(first.defaultNumber, QStringLiteral("+739158537631"));
    EXPECT_EQ(first.defaultLabel, QStringLiteral("Sender"));
    EXPECT_EQ(w.currentRow(), 1);
    // Save stays disabled until a field changes.
    EXPECT_FALSE(child<QPushButton>(w, "cmdSalva")->isEnabled());

    // An edit enables save and blocks creating another account until the edit is saved or dropped.
    child<QLineEdit>(w, "txtUsername")->setText(QStringLiteral("edited"));
    EXPECT_TRUE(child<QPushButton>(w, "cmdSalva")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdNuovo")->isEnabled());
    answers = {TaskDialog::YesButton};
    // Leaving the edited row asks first; Yes stores the edit to the account at row 1 and then
    // shows row 0.
    w.selectRow(0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].instruction, bVAR::SmsModifyTitle);
    EXPECT_EQ(SmsAccounts(accounts).all().at(1).username, QStringLiteral("edited"));
    EXPECT_EQ(child<QLineEdit>(w, "txtUsername")->text(), first.username);

    child<QLineEdit>(w, "txtUsername")->setText(QStringLiteral("dropped"));
    answers = {TaskDialog::NoButton};
    // No drops the edit: row 0 keeps its stored username and the window is no longer marked as
    // modified.
    w.selectRow(1);
    EXPECT_EQ(SmsAccounts(accounts).all().at(0).username, first.username);
    EXPECT_FALSE(w.modified());

    // Delete asks; No keeps the account.
    answers = {TaskDialog::NoButton};
    // Delete asks for confirmation, and only Yes removes the current account.
    w.cmdElimina_Click();
    EXPECT_EQ(SmsAccounts(accounts).all().size(), 2);
    answers = {TaskDialog::YesButton};
    w.cmdElimina_Click();
    EXPECT_EQ(SmsAccounts(accounts).all().size(), 1);
    // The stored password is sealed.
    EXPECT_NE(Database::scalar(accounts, QStringLiteral("SELECT SM01_PASSWORD FROM SM01_ACCOUNT")).toString(),
              QStringLiteral("pwdvalue"));
}

TEST_F(SmsWindowsTest, CreditTestShowsAndStoresWhatTheGatewayAnswers)
{
    // One gateway answer, with the number of dialogs expected, the icon of the first dialog and
    // the credit values then stored.
    struct Case
    {
        const char* name;
        QByteArray answer;
        int dialogs;
        int icon;
        double credit;
        qint64 basic;
        qint64 classic;
    };
    // Fields may come in any order. On success a basic count under 20 adds a second dialog. A
    // failed status shows icon 1, stores 0 credit and 0 classic, and keeps the basic count.
    const Case cases[] = {
        {"low_basic", "status=success&credit_left=12.5&basic_sms=19&classic_sms=500", 2, 3, 12.5, 19, 500},
        {"exactly_twenty", "status=success&credit_left=3&basic_sms=20&classic_sms=20", 1, 3, 3, 20, 20},
        {"refused", "basic_sms=7&status=failed&classic_sms=9", 1, 1, 0, 7, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty account table and a fresh window with one new account.
        Database::exec(accounts, QStringLiteral("DELETE FROM SM01_ACCOUNT"));
        frmAccountSMS w(services());
        w.cmdNuovo_Click();
        // This unsaved label edit must be stored along with the credit.
        child<QLineEdit>(w, "txtDefLabel")->setText(QStringLiteral("Shop"));
        gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok(c.answer));
        shown.clear();
        w.cmdTest_Click();
        ASSERT_EQ(shown.size(), c.dialogs) << c.name;
        EXPECT_EQ(shown[0].icon, c.icon) << c.name;
        const SmsAccount a = SmsAccounts(accounts).all().at(0);
        EXPECT_DOUBLE_EQ(a.credit, c.credit) << c.name;
        EXPECT_EQ(a.basic, c.basic) << c.name;
        EXPECT_EQ(a.classic, c.classic) << c.name;
        EXPECT_EQ(a.defaultLabel, QStringLiteral("Shop"));
        // The basic count label uses the current locale's number format.
        EXPECT_EQ(child<QLabel>(w, "txtCreditoBasic")->text(), QLocale().toString(c.basic)) << c.name;
    }
    // No answer: the user is told and nothing of the credit changes.
    Database::exec(accounts, QStringLiteral("UPDATE SM01_ACCOUNT SET SM01_CREDITO_BASIC = 77"));
    frmAccountSMS w(services());
    // The empty body is the missing answer; its single dialog must carry icon 2.
    gateway.answerOnce(SmsGateway::RequestPath, HttpAnswer::ok(""));
    shown.clear();
    w.cmdTest_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, 2);
    EXPECT_EQ(SmsAccounts(accounts).all().at(0).basic, 77);
}

TEST_F(SmsWindowsTest, BackupAndRestoreCheckTheFileFirst)
{
    frmAccountSMS w(services());
    w.cmdNuovo_Click();
    // The chooser returns this path, so the backup of the one account is written there and
    // confirmed with bckEseguito.
    chosenFile = scratch(QStringLiteral("copy.bck-accsms"));
    w.cmdBackup_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].instruction, bVAR::bckEseguito);
    // A second account added after the backup shows whether a restore really replaces the data.
    w.cmdNuovo_Click();
    ASSERT_EQ(SmsAccounts(accounts).all().size(), 2);

    // Not an account database: refused, nothing changes.
    chosenFile = scratch(QStringLiteral("pmr_data.mdb"));
    shown.clear();
    w.cmdRestore_Click();
    ASSERT_EQ(shown.size(), 1);
    // The file is refused with one dialog of icon 2, and both accounts remain.
    EXPECT_EQ(shown[0].icon, 2);
    EXPECT_EQ(SmsAccounts(accounts).all().size(), 2);

    chosenFile = scratch(QStringLiteral("copy.bck-accsms"));
    // Restoring the backup brings back its single account, both in the database and in the
    // window's list.
    w.cmdRestore_Click();
    EXPECT_EQ(SmsAccounts(accounts).all().size(), 1);
    EXPECT_EQ(w.accounts().size(), 1);

    // A cancelled dialog does nothing and says nothing.
    chosenFile.clear();
    shown.clear();
    w.cmdBackup_Click();
    w.cmdRestore_Click();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SmsWindowsTest, CampaignWindowCountsRegistersAndStartsTheSender)
{
    // Twelve mobile recipients in group 1, each with a nom, plus one in group -1 that must not
    // count.
    for (int i = 0; i < 12; ++i)
        addRecipient(1, QStringLiteral("+39 333 %1").arg(i), {{QStringLiteral("nom"), QStringLiteral("N%1").arg(i)}});
    addRecipient(-1, QStringLiteral("+39 444"));
    // create makes the account that the combo box lists; its classic credit is then set to 1000
    // directly in the table.
    SmsAccount a = SmsAccounts(accounts).create();
    a.classic = 100;
    Database::exec(accounts, QStringLiteral("UPDATE SM01_ACCOUNT SET SM01_CREDITO_CLASSIC = 1000"));
    frmInviaSMS w(services());
    // TotDestinatari is set to all 13 rows, while txtDestOk must show only the 12 eligible ones.
    w.TotDestinatari = 13;
    w.Form_Activate();
    EXPECT_EQ(child<QLabel>(w, "txtDestOk")->text(), QStringLiteral("12"));
    EXPECT_EQ(child<QComboBox>(w, "cboServiceSMS")->currentText(), QStringLiteral("username%1 ( Skebby ) ").arg(a.id));
    EXPECT_EQ(child<QLineEdit>(w, "txtNomeMitt")->text(), QStringLiteral("Sender"));
    auto* text = child<QPlainTextEdit>(w, "txtCorpo");
    // 200 characters take 2 parts, so 12 recipients need 24 messages, and 765 minus 200 leaves 565
    // characters up to the five part limit.
    text->setPlainText(QString(200, u'x'));
    EXPECT_EQ(child<QLabel>(w, "txtConsPrev")->text(), QStringLiteral("24"));
    EXPECT_EQ(child<QLabel>(w, "txtConsumo")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(w, "txtCaratteri")->text(), QStringLiteral("565"));

    text->setPlainText(QStringLiteral("Hello world"));
    // With the cursor after Hello, the nom command inserts :::nom::: at the cursor and moves the
    // cursor past it, from 5 to 5 plus 9, which is 14.
    QTextCursor c = text->textCursor();
    c.setPosition(5);
    text->setTextCursor(c);
    w.DckVar_CommandClick(QStringLiteral("cmdVarNom"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello:::nom::: world"));
    EXPECT_EQ(text->textCursor().position(), 14);

    // Type 1 disables the sender kind choice optNomeNumero(0), and type 0 enables it again.
    child<QRadioButton>(w, "optTipoSMS(1)")->setChecked(true);
    EXPECT_FALSE(child<QRadioButton>(w, "optNomeNumero(0)")->isEnabled());
    child<QRadioButton>(w, "optTipoSMS(0)")->setChecked(true);
    EXPECT_TRUE(child<QRadioButton>(w, "optNomeNumero(0)")->isEnabled());

    shown.clear();
    // Sending registers the campaign with one message per eligible recipient, nom filled in, and
    // starts the sender.
    w.cmdInvia_Click();
    const qint64 id = Database::scalar(history, QStringLiteral("SELECT max(SMS01_ID) FROM SMS01_INVII")).toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?"), {id}), 12);
    EXPECT_EQ(Database::scalar(history, QStringLiteral("SELECT SMS02_TESTOSMS FROM SMS02_MESSAGGI ORDER BY SMS02_ID"))
                  .toString(),
              QStringLiteral("HelloN0 world"));
    // The sender runs detached, with the campaign id as its only argument.
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_TRUE(launcher.calls()[0].detached);
    EXPECT_TRUE(launcher.calls()[0].program.endsWith(QStringLiteral("/textvane")));
    EXPECT_EQ(launcher.calls()[0].args, QStringList{QStringLiteral("ID=%1").arg(id)});
    // Exactly one dialog, titled SmsInvPrepTerminata, follows a successful send.
    ASSERT_EQ(shown.size(), 1) << shown.first().instruction.toStdString() << shown.first().content.toStdString();
    EXPECT_EQ(shown[0].title, bVAR::SmsInvPrepTerminata);
    QString saved;
    // The last message is saved as composed, with its placeholder, not in personalised form.
    EXPECT_TRUE(SmsComposer::readLastMessage(&saved));
    EXPECT_EQ(saved, QStringLiteral("Hello:::nom::: world"));
}

TEST_F(SmsWindowsTest, CampaignWindowRefusesEmptyTextLowCreditAndSchedulesOnlyWithTheComputerAccount)
{
    addRecipient(1, QStringLiteral("+391"));
    addRecipient(1, QStringLiteral("+392"));
    // The only account has no credit.
    SmsAccounts(accounts).create(); // no credit
    frmInviaSMS w(services());
    w.Form_Activate();
    auto* text = child<QPlainTextEdit>(w, "txtCorpo");
    text->clear();
    // An empty text is refused with a single dialog titled SmsInvImpossInviare.
    w.cmdInvia_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, bVAR::SmsInvImpossInviare);

    text->setPlainText(QStringLiteral("Hi"));
    shown.clear();
    // Low credit brings up a SmsInvCreditInsuff dialog; answering No registers no campaign and
    // starts no sender.
    answers = {TaskDialog::NoButton};
    w.cmdInvia_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, bVAR::SmsInvCreditInsuff);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 0);
    EXPECT_TRUE(launcher.calls().isEmpty());

    // Scheduling without the computer account: told, nothing registered.
    shown.clear();
    // cmdSalva schedules the campaign and needs the stored computer account; without one it shows
    // SmsInvDatiUtMancanti and registers nothing.
    w.cmdSalva_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].instruction, bVAR::SmsInvDatiUtMancanti);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 0);

    // A computer account for another user is refused with a dialog that names that user, and no
    // task is made.
    SmsAccounts(accounts).saveComputerAccount(QStringLiteral("someone-else"), QString());
    shown.clear();
    w.cmdSalva_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].content.contains(QStringLiteral("someone-else")));
    EXPECT_TRUE(scheduler.tasks.isEmpty());

    // With the current user's account, Yes registers the campaign and makes one task, named after
    // its id, for the chosen date and time.
    SmsAccounts(accounts).saveComputerAccount(SmsLaunch::currentUser(), QStringLiteral("pw"));
    child<QDateEdit>(w, "dataInvio")->setDate(QDate(2031, 5, 6));
    child<QTimeEdit>(w, "oraInvio")->setTime(QTime(14, 35));
    answers = {TaskDialog::YesButton};
    w.cmdSalva_Click();
    ASSERT_EQ(scheduler.tasks.size(), 1);
    const qint64 id = Database::scalar(history, QStringLiteral("SELECT max(SMS01_ID) FROM SMS01_INVII")).toLongLong();
    const auto task = scheduler.tasks.value(QStringLiteral("PMR_SMS_%1").arg(id));
    EXPECT_EQ(task.when, QDateTime(QDate(2031, 5, 6), QTime(14, 35)));
    EXPECT_EQ(task.args, QStringList{QStringLiteral("ID=%1").arg(id)});
    // The task receives only the campaign id, never the account password.
    for (const QString& a : task.args)
        EXPECT_FALSE(a.contains(QStringLiteral("pw")));
    // The start is stored as the chosen date and time with seconds added.
    EXPECT_EQ(Database::scalar(history, QStringLiteral("SELECT SMS01_DATAINI || ' ' || SMS01_ORAINI FROM SMS01_INVII"))
                  .toString(),
              QStringLiteral("2031-05-06 14:35:00"));

    // A task that cannot be made takes its campaign with it.
    scheduler.failSchedule = true;
    answers = {TaskDialog::YesButton};
    shown.clear();
    w.cmdSalva_Click();
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 1);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI")), 2);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().icon, 2);
}

TEST_F(SmsWindowsTest, HistoryWindowListsCampaignsAndDeletesThemWithTheirTasks)
{
    // Inserts a campaign with the given start, type and sender kind, a to-send total equal to its
    // message count, one sent and one failed, then inserts that many messages; returns the
    // campaign id.
    auto add = [this](const QString& date, const QString& time, int type, int sender, int messages) {
        QSqlQuery q =
            Database::exec(history,
                           QStringLiteral("INSERT INTO SMS01_INVII (SMS01_DATAINI, SMS01_ORAINI, SMS01_SERVICESMS,"
                                          " SMS01_TIPOSMS, SMS01_NOMENUMERO, SMS01_USERNAME, SMS01_DAINVIARE,"
                                          " SMS01_INVIATI, SMS01_FALLITI) VALUES (?, ?, 0, ?, ?, 'u', ?, 1, 1)"),
                           {date, time, type, sender, messages});
        const qint64 id = q.lastInsertId().toLongLong();
        for (int i = 0; i < messages; ++i)
            Database::exec(
                history,
                QStringLiteral("INSERT INTO SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_DESTINATARIO, SMS02_TESTOSMS)"
                               " VALUES (?, ?, 'text')"),
                {id, QStringLiteral("+39%1").arg(i)});
        return id;
    };
    // Campaigns are listed with the latest start first, whatever the insert order, and the first
    // campaign's three messages show at once.
    const qint64 old = add(QStringLiteral("2020-01-01"), QStringLiteral("10:00:00"), 1, 0, 2);
    const qint64 future1 = add(QStringLiteral("2099-01-01"), QStringLiteral("10:00:00"), 0, 1, 3);
    const qint64 future2 = add(QStringLiteral("2098-01-01"), QStringLiteral("10:00:00"), 2, 0, 1);
    frmSmsHistory w(services());
    w.Form_Activate();
    EXPECT_EQ(w.campaignAt(0), future1);
    EXPECT_EQ(w.campaignAt(1), future2);
    EXPECT_EQ(w.campaignAt(2), old);
    EXPECT_EQ(w.messages()->model()->rowCount(), 3);
    auto* model = w.campaigns()->model();
    // Column 7 shows service 0 as Skebby; column 8 shows type 1 as Basic and type 2 as the bare
    // number 2; column 9 shows sender kind 0 as Nome and 1 as Numero.
    EXPECT_EQ(model->data(model->index(2, 7)).toString(), QStringLiteral("Skebby"));
    EXPECT_EQ(model->data(model->index(2, 8)).toString(), QStringLiteral("Basic"));
    EXPECT_EQ(model->data(model->index(2, 9)).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(model->data(model->index(1, 8)).toString(), QStringLiteral("2"));
    EXPECT_EQ(model->data(model->index(0, 9)).toString(), QStringLiteral("Numero"));
    // Choosing the old campaign shows its two messages.
    w.selectCampaignRow(2);
    EXPECT_EQ(w.messages()->model()->rowCount(), 2);

    // Delete the chosen one: its task goes first, then its rows.
    answers = {TaskDialog::YesButton};
    // Yes removes the task PMR_SMS_ with the campaign's id once, then the campaign's messages, and
    // the grid drops the row.
    w.cmdEliminaOne_Click();
    EXPECT_EQ(scheduler.removeCalls, QStringList{QStringLiteral("PMR_SMS_%1").arg(old)});
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?"), {old}), 0);
    EXPECT_EQ(w.campaigns()->model()->rowCount(), 2);

    // Delete all: a task that cannot be removed is tried a few times and
    // reported; the rows go all the same.
    scheduler.removeCalls.clear();
    // Removing future2's task always fails.
    scheduler.failRemove = {QStringLiteral("PMR_SMS_%1").arg(future2)};
    answers = {TaskDialog::YesButton};
    shown.clear();
    w.cmdEliminaAll_Click();
    // The failing removal is tried SmsHistory::Attempts times and the working one once, and all
    // rows are deleted anyway; the second dialog names the task left behind.
    EXPECT_EQ(scheduler.removeCalls.count(QStringLiteral("PMR_SMS_%1").arg(future2)), SmsHistory::Attempts);
    EXPECT_EQ(scheduler.removeCalls.count(QStringLiteral("PMR_SMS_%1").arg(future1)), 1);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS01_INVII")), 0);
    EXPECT_EQ(count(history, QStringLiteral("SELECT count(*) FROM SMS02_MESSAGGI")), 0);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].content.contains(QStringLiteral("PMR_SMS_%1").arg(future2)));
    EXPECT_EQ(w.campaigns()->model()->rowCount(), 0);

    // Nothing left: the buttons ask nothing.
    shown.clear();
    // With an empty grid, both delete buttons return without a dialog.
    w.cmdEliminaOne_Click();
    w.cmdEliminaAll_Click();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SmsWindowsTest, HistoryWindowShowsEachCampaignsTotalsUnderTheirCaptions)
{
    // One campaign with known totals: 7 to send, 4 sent, 2 failed and 1 remaining.
    Database::exec(history,
                   QStringLiteral("INSERT INTO SMS01_INVII (SMS01_DATAINI, SMS01_ORAINI, SMS01_DATAEND, SMS01_ORAIEND,"
                                  " SMS01_SERVICESMS, SMS01_TIPOSMS, SMS01_NOMENUMERO, SMS01_USERNAME, SMS01_DAINVIARE,"
                                  " SMS01_INVIATI, SMS01_FALLITI, SMS01_RIMASTI)"
                                  " VALUES ('2026-03-02', '10:00:00', '2026-03-02', '10:05:00', 0, 0, 0, 'u', 7, 4, 2,"
                                  " 1)"));
    frmSmsHistory w(services());
    w.Form_Activate();
    QTableView* grid = w.campaigns();
    auto* model = grid->model();
    ASSERT_EQ(model->rowCount(), 1);
    // What the user reads, column by column in the grid's order.
    auto shownAt = [&](int visual) {
        // Visual positions are mapped to model columns through the header, since the grid may
        // order its columns differently from the model, and every column read must be visible.
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        EXPECT_FALSE(grid->isColumnHidden(logical));
        return std::pair{model->headerData(logical, Qt::Horizontal).toString(),
                         model->data(model->index(0, logical)).toString()};
    };
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("SMS ") + bVAR::SmsHisColTotali, QStringLiteral("7")},
        {QStringLiteral("SMS ") + bVAR::SmsHisColInviati, QStringLiteral("4")},
        {QStringLiteral("SMS ") + bVAR::SmsHisColFalliti, QStringLiteral("2")},
        {QStringLiteral("SMS ") + bVAR::SmsHisColRimasti, QStringLiteral("1")}};
    // Visual columns 5 to 8 carry the SMS totals under their captions.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shownAt(5 + i), expected[i]) << "column " << 5 + i;
    // The start date follows the locale's short format, while the time stays as stored.
    EXPECT_EQ(shownAt(1).second, QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat));
    EXPECT_EQ(shownAt(2).second, QStringLiteral("10:00:00"));
    // Sent in green, failed in red.
    const int sent = grid->horizontalHeader()->logicalIndex(6);
    const int failed = grid->horizontalHeader()->logicalIndex(7);
    EXPECT_EQ(model->data(model->index(0, sent), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(model->data(model->index(0, failed), Qt::ForegroundRole).value<QColor>(), QColor(192, 0, 0));
}
