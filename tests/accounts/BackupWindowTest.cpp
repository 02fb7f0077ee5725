/*
 * Drives the main window through WindowFixture. It checks the backup and restore of sender
 * accounts, the refusal of an unrelated backup file, and the blocking of both commands while an
 * account test runs. It also checks a few window-wide behaviours: a list database that cannot be
 * opened, the tab chosen on the command line together with the minimum window size, and the error
 * report sent over HTTP. Dialog answers are queued with answerNext before the click that raises
 * them. The file choosers are replaced through setFileChoosers, so no real dialog opens. Accounts
 * are read back both from the grid, through senderNames, and straight from the database, through
 * stored.
 */
#include "WindowFixture.h"

#include "platform/AppSettings.h"
#include "platform/ServersIni.h"
#include "platform/TextFile.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/mailaccounts/ScriptedServer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

class BackupWindowTest : public WindowFixture
{
protected:
    void addSender(const QString& name)
    {
        // Each call starts a new account with cmdNuovo and fills in the name, address, SMTP and
        // authentication flags, and a password made from the name. A later action, such as
        // clicking a grid cell, stores it.
        ledgeron::SenderTab* t = window->senderTab();
        click(t->cmdNuovo);
        t->txtAccNome->setText(name);
        t->txtAccEmail->setText(name + QStringLiteral("@example.it"));
        t->chkAccSmtp->setChecked(true);
        t->chkAccAuth->setChecked(true);
        t->txtAccPass->setText(QStringLiteral("pw-") + name);
    }
    QStringList senderNames()
    {
        QStringList names;
        ledgeron::AccountGrid* g = window->senderTab()->grid();
        // Row 0 is the header, so the data starts at row 1. Column 1 holds the account name.
        for (int r = 1; r < g->Rows(); ++r)
            names << g->cell(r, 1);
        return names;
    }
    // The file dialogs answer with these names (empty: cancelled).
    void answerDialogs(const QString& save, const QString& open)
    {
        // Both choosers record the title and the proposed name, so tests can check what the window
        // offered. Then each returns its fixed answer.
        window->setFileChoosers(
            [this, save](QWidget*, const QString& title, const QString& proposal) {
                titles << title;
                proposals << proposal;
                return save;
            },
            [this, open](QWidget*, const QString& title, const QString& proposal) {
                titles << title;
                proposals << proposal;
                return open;
            });
    }
    QStringList titles;
    QStringList proposals;
};

} // namespace

TEST_F(BackupWindowTest, BackupAndRestoreRoundTripReloadsTheLists)
{
    // The argument "1" opens the window on tab 1, which the reload after the restore must select
    // again.
    open({QStringLiteral("1")});
    addSender(QStringLiteral("uno"));
    addSender(QStringLiteral("due"));
    clickCell(window->senderTab()->grid(), 1, 1); // stores the second
    // The backup sits one folder above the data folder.
    const QString backup = dataFolder + QStringLiteral("../conti.bck-account");
    answerDialogs(backup, backup);

    auto done = answerNext();
    click(window->cmdBackup);
    ASSERT_TRUE(done->seen);
    EXPECT_EQ(done->title, context().text(QStringLiteral("bckEseguito")));
    EXPECT_EQ(done->content, context().text(QStringLiteral("bckMessaggio")));
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(QFile(backup).fileName().contains(QStringLiteral("pw-")));

    // Changes after the backup.
    window->TB->setSelectedIndex(0);
    auto yes = answerNext(2);
    click(window->senderTab()->cmdElimina);
    addSender(QStringLiteral("tre"));
    clickCell(window->senderTab()->grid(), 1, 1);
    ASSERT_EQ(senderNames(), (QStringList{QStringLiteral("due"), QStringLiteral("tre")}));
    QStringList logBefore;
    // The log before the restore is kept so its header can be compared with the one written by the
    // reload.
    platform::TextFile::readLines(dataFolder + QStringLiteral("Log_Ledgeron.xt2"), &logBefore);

    auto restored = answerNext();
    // The reloaded signal must fire exactly once for the restore.
    QSignalSpy reloaded(window.get(), &ledgeron::frmMain::reloaded);
    click(window->cmdRestore);
    ASSERT_TRUE(restored->seen);
    EXPECT_EQ(restored->title, context().text(QStringLiteral("ripEseguito")));
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(senderNames(), (QStringList{QStringLiteral("uno"), QStringLiteral("due")}));
    // After the reload, the first restored account is shown in the fields, password included.
    EXPECT_EQ(window->senderTab()->txtAccNome->text(), QStringLiteral("uno"));
    EXPECT_EQ(window->senderTab()->txtAccPass->text(), QStringLiteral("pw-uno"));
    EXPECT_EQ(window->TB->selectedIndex(), 1) << "the tab of the command line again";
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Backup Accounts"), QStringLiteral("Restore Accounts")}));
    EXPECT_EQ(proposals.value(1), backup) << "the restore proposes the backup's name";
    // No copy named pmr_account.mdb.before-restore is left in the data folder after a successful
    // restore.
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("pmr_account.mdb.before-restore")));
    QStringList logAfter;
    platform::TextFile::readLines(dataFolder + QStringLiteral("Log_Ledgeron.xt2"), &logAfter);
    EXPECT_EQ(logAfter.size(), 8) << "the log begins anew with the reload";
    EXPECT_EQ(logAfter.value(2), logBefore.value(2));
    // The list still works on the restored accounts.
    addSender(QStringLiteral("quattro"));
    clickCell(window->senderTab()->grid(), 1, 1);
    // uno and due came back and quattro was added, which makes three rows.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM AC01_ACCOUNT")).toInt(), 3);
}

TEST_F(BackupWindowTest, AForeignFileIsRefusedAndTheAccountsStay)
{
    open();
    addSender(QStringLiteral("uno"));
    clickCell(window->senderTab()->grid(), 1, 1);
    // This file has the backup extension but holds one unrelated line, so the restore must reject
    // it.
    const QString foreign = dataFolder + QStringLiteral("MainGrid.bck-account");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Col.00: 120\r\n");
    }
    // Only the open chooser answers. The save chooser would cancel.
    answerDialogs(QString(), foreign);
    auto refused = answerNext();
    click(window->cmdRestore);
    ASSERT_TRUE(refused->seen);
    EXPECT_EQ(refused->title, context().text(QStringLiteral("ripNonRiuscito")));
    EXPECT_TRUE(refused->content.startsWith(context().text(QStringLiteral("ripFileNonValido"))));
    EXPECT_EQ(senderNames(), QStringList{QStringLiteral("uno")});
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM AC01_ACCOUNT")).toInt(), 1);
    // The window goes on working.
    addSender(QStringLiteral("due"));
    clickCell(window->senderTab()->grid(), 1, 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM AC01_ACCOUNT")).toInt(), 2);

    // Cancelled dialogs change nothing and say nothing.
    answerDialogs(QString(), QString());
    auto nothing = answerNext();
    click(window->cmdBackup);
    click(window->cmdRestore);
    // Any dialog the two clicks might queue gets a chance to appear before the check.
    QApplication::processEvents();
    EXPECT_FALSE(nothing->seen);
}

TEST_F(BackupWindowTest, BackupAndRestoreWaitWhileATestRuns)
{
    // A long I/O timeout keeps the account test against the silent server running until it is
    // stopped.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 60);
    // The scripted server sends nothing, so the test of the account waits on it.
    ScriptedServer silent(QByteArray(), {});
    open();
    addSender(QStringLiteral("uno"));
    window->senderTab()->txtAccServer->setText(QStringLiteral("127.0.0.1"));
    window->senderTab()->txtAccPorta->setText(QString::number(silent.port()));
    int asked = 0;
    // Both choosers count their calls. The count stays at 0 if the window ignores the commands
    // while a test runs.
    window->setFileChoosers([&asked](QWidget*, const QString&, const QString&) { return ++asked, QString(); },
                            [&asked](QWidget*, const QString&, const QString&) { return ++asked, QString(); });
    bool disabled = false;
    // After 300 ms, while the test runs, the timer records whether both buttons are disabled. It
    // then calls both handlers directly, bypassing the disabled buttons, and stops the test.
    QTimer::singleShot(300, window.get(), [&] {
        disabled = !window->cmdBackup->isEnabled() && !window->cmdRestore->isEnabled();
        window->cmdBackup_Click();
        window->cmdRestore_Click();
        window->senderTab()->cmdStopTest->click();
    });
    auto result = answerNext();
    // Saving with the server and port set starts the account test that the timer later stops.
    click(window->senderTab()->cmdSalva);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(asked, 0);
    // Once the test is stopped, the restore command is enabled again.
    EXPECT_TRUE(window->cmdRestore->isEnabled());
}

TEST_F(WindowFixture, AListDatabaseThatCannotBeOpenedEndsTheLoadWithItsReason)
{
    // Without the list database Form_Load must fail, and it must not create a new database.
    QFile::remove(dataFolder + QStringLiteral("pmr_data.mdb"));
    ledgeron::frmMain w(context());
    QString error;
    EXPECT_FALSE(w.Form_Load(&error));
    w.closeSplash();
    EXPECT_TRUE(error.contains(QStringLiteral("pmr_data.mdb"))) << error.toStdString();
    EXPECT_EQ(w.accMitt(), nullptr);
    // The accounts connection is not left registered after the failed load.
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("ledgeron_accounts")));
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("pmr_data.mdb"))) << "no list is made";
}

TEST_F(WindowFixture, TheCommandLineSelectsTheTabAndTheWindowHasItsMinimumSize)
{
    for (int tab : {0, 1, 2}) {
        open({QString::number(tab)});
        EXPECT_EQ(window->TB->selectedIndex(), tab);
        // The frame is at least 600 by 667 pixels, and a resize to 300 by 300 must not shrink it
        // below that.
        EXPECT_GE(window->frameGeometry().width(), 600);
        EXPECT_GE(window->frameGeometry().height(), 667);
        window->resize(300, 300);
        QApplication::processEvents();
        EXPECT_GE(window->frameGeometry().width(), 600);
        EXPECT_GE(window->frameGeometry().height(), 667);
        closeWindow();
    }
}

TEST_F(WindowFixture, TheErrorDialogsReportButtonSendsTheErrorToTheServer)
{
    testsupport::HttpFixture http;
    http.answer(QStringLiteral("/Command/SetError.asp"), testsupport::HttpAnswer::ok("OK"));
    open();
    // Not configured yet: the user is told so.
    auto notConfigured = answerNext(1, [](TaskDialog& d) { return d.buttonIds().size() == 1; });
    // The error dialog is recognised by its button 999, which this handler clicks to ask for a
    // report. With no host configured, a one-button notice follows.
    watchModal<TaskDialog>([](TaskDialog& d) { d.clickButton(999); },
                           [](TaskDialog& d) { return d.buttonIds().contains(999); });
    bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("cmdAccSalva_Click()"), 7, 13,
                        QStringLiteral("disk full & more"));
    EXPECT_TRUE(notConfigured->seen);
    EXPECT_EQ(notConfigured->content, context().text(QStringLiteral("ReportNonConfigurato")));
    EXPECT_EQ(http.requestCount(), 0);

    // Once ServersIni names the host, the same click sends exactly one request.
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), http.baseUrl());
    watchModal<TaskDialog>([](TaskDialog& d) { d.clickButton(999); },
                           [](TaskDialog& d) { return d.buttonIds().contains(999); });
    bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("cmdAccSalva_Click()"), 7, 13,
                        QStringLiteral("disk full & more"));
    ASSERT_EQ(http.requestCount(), 1);
    const QString query = http.requests().constFirst().query;
    // The query carries the module, routine, line, error number and description, each
    // percent-encoded: parentheses become %28 and %29, blanks become %20, and & becomes %26.
    EXPECT_TRUE(query.contains(QStringLiteral("&Module=frmMain&Routine=cmdAccSalva_Click%28%29&Line=7&ErrNumber=13&"
                                              "ErrDescription=disk%20full%20%26%20more&")))
        << query.toStdString();
}
