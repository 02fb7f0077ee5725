/*
 * Drives the subscription and bounce tabs of the account window against a test POP3 server. It
 * covers mailbox tests, on-demand checks, the group pickers, the link panel and the bounce rule
 * editor. request builds a list message from a sender with a given subject, and bounce builds a
 * multipart delivery report naming one failed address. The fixture adds recipients to, and counts
 * them in, the list database's tb_destinatari table. typeMailbox fills a new record with the
 * server's host, port and user and the given password. Each test saves the record to run its
 * mailbox test before using Check now.
 */
#include "WindowFixture.h"

#include "accounts/ui/frmBounceRules.h"
#include "accounts/ui/frmGroups.h"
#include "common/bFunctions.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "platform/TextFile.h"
#include "tests/fixtures/Pop3Server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using ledgeron::BounceTab;
using ledgeron::MailboxTab;
using ledgeron::SubRemTab;

namespace {

QByteArray request(const QString& from, const QString& subject)
{
    // The Message-ID is a hash of sender plus subject, so the requests put in one mailbox here
    // each get their own id.
    return QStringLiteral(
               "From: %1\r\nTo: liste@example.com\r\nSubject: %2\r\nDate: Mon, 14 Dec 2026 10:00:00 +0100\r\n"
               "Message-ID: <%3@client.example>\r\n\r\nPlease.\r\n")
        .arg(from, subject, QString::number(qHash(from + subject)))
        .toUtf8();
}

QByteArray bounce(const QString& failed)
{
    // A delivery-status part with Action failed and status 5.1.1 for the given address. This is
    // the report the bounce check below turns into a removed recipient.
    return QStringLiteral(
               "From: Mail Delivery System <MAILER-DAEMON@mx.example.com>\r\nTo: ritorni@example.com\r\n"
               "Subject: Undelivered Mail Returned to Sender\r\nDate: Mon, 14 Dec 2026 10:00:00 +0100\r\n"
               "Message-ID: <b1@mx.example.com>\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/report; report-type=delivery-status; boundary=\"B\"\r\n\r\n"
               "--B\r\nContent-Type: text/plain\r\n\r\nYour message could not be delivered.\r\n"
               "--B\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx.example.com\r\n\r\n"
               "Final-Recipient: rfc822; %1\r\nAction: failed\r\nStatus: 5.1.1\r\n"
               "Diagnostic-Code: smtp; 550 5.1.1 User unknown\r\n\r\n--B--\r\n")
        .arg(failed)
        .toUtf8();
}

class MailboxWindowTest : public WindowFixture
{
protected:
    void addRecipient(const QString& email, qint64 group)
    {
        // Both helpers open the list database under the fixture_list connection name, and each
        // added row has sel 0.
        QSqlDatabase list =
            platform::Database::open(dataFolder + QStringLiteral("pmr_data.mdb"), QStringLiteral("fixture_list"));
        platform::Database::exec(
            list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (?, 0, ?)"), {group, email});
    }
    int rows(const QString& email, qint64 group)
    {
        QSqlDatabase list =
            platform::Database::open(dataFolder + QStringLiteral("pmr_data.mdb"), QStringLiteral("fixture_list"));
        return platform::Database::scalar(
                   list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE email = ? AND id_grp = ?"),
                   {email, group})
            .toInt();
    }
    void typeMailbox(MailboxTab* t, const QString& address, const testsupport::Pop3Server& pop, const QString& pass)
    {
        click(t->cmdNuovo);
        t->txtEmail->setText(address);
        t->txtServer->setText(pop.host());
        t->txtPorta->setText(QString::number(pop.port()));
        t->txtUser->setText(pop.user());
        t->txtPass->setText(pass);
        t->cboSSL->setCurrentIndex(0);
    }
};

} // namespace

TEST_F(MailboxWindowTest, ASubscriptionMailboxIsTestedThenCheckedOnDemand)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    // Three messages: a SUBSCRIBE from a named sender, a REMOVE from an address already in
    // clienti, and one that is neither.
    addRecipient(QStringLiteral("leaving@example.com"), clienti);
    pop.addMessage(request(QStringLiteral("Anna <anna@example.com>"), QStringLiteral("SUBSCRIBE")));
    pop.addMessage(request(QStringLiteral("leaving@example.com"), QStringLiteral("REMOVE")));
    pop.addMessage(request(QStringLiteral("friend@example.com"), QStringLiteral("Ciao")));
    open({QStringLiteral("1")});
    ASSERT_EQ(window->TB->selectedIndex(), 1);
    SubRemTab* t = window->subRemTab();

    // A wrong password first: the test fails and Check now stays off.
    typeMailbox(t, QStringLiteral("liste@example.com"), pop, QStringLiteral("not-the-password"));
    auto failed = answerNext();
    click(t->cmdSalva);
    ASSERT_TRUE(failed->seen);
    EXPECT_EQ(failed->instruction, context().text(QStringLiteral("Attenzione")));
    // Neither the dialog nor PopLog.txt may contain the wrong password that was typed.
    EXPECT_FALSE(failed->content.contains(QStringLiteral("not-the-password")));
    // Test state 2 is the failed picture and 1 the passed one; Check now and Get link follow it.
    EXPECT_EQ(t->grid()->testState(1), 2);
    EXPECT_FALSE(t->cmdCtrlNow->isEnabled());
    EXPECT_FALSE(t->cmdSubGetLink->isEnabled());
    const auto log = platform::TextFile::read(dataFolder + QStringLiteral("PopLog.txt"));
    EXPECT_TRUE(log.ok);
    EXPECT_FALSE(log.text.contains(QStringLiteral("not-the-password")));

    t->txtPass->setText(pop.password());
    t->chkSubscribe->setChecked(true);
    t->txtSubFldSubscribeID->setText(QString::number(roma));
    t->cboSubRemove->setCurrentIndex(0); // to the block list
    t->chkSubFldSottogruppi->setChecked(true);
    auto passed = answerNext();
    click(t->cmdSalva);
    ASSERT_TRUE(passed->seen);
    EXPECT_EQ(passed->content, context().text(QStringLiteral("AccountCorrect")));
    EXPECT_EQ(t->grid()->testState(1), 1);
    ASSERT_TRUE(t->cmdCtrlNow->isEnabled());
    EXPECT_TRUE(t->cmdSubGetLink->isEnabled());

    auto checked = answerNext();
    // The check sorts the three messages into one subscription, one removal and one other.
    click(t->cmdCtrlNow);
    ASSERT_TRUE(checked->seen);
    EXPECT_EQ(checked->instruction, context().text(QStringLiteral("Magnifico")));
    const LedgeronContext& c = context();
    // The summary joins the texts with CRLF pairs, with one count line per kind.
    EXPECT_EQ(checked->content, c.text(QStringLiteral("SincroOk")) + QStringLiteral("\r\n\r\n") +
                                    c.text(QStringLiteral("CiSono")) + QStringLiteral(":\r\n1 ") +
                                    c.text(QStringLiteral("NuoveIscrizioni")) + QStringLiteral("\r\n1 ") +
                                    c.text(QStringLiteral("NuoveCancellazioni")) + QStringLiteral("\r\n1 ") +
                                    c.text(QStringLiteral("AltriMessaggi")));
    // The named sender is stored by bare address in roma, and the leaving address now has a row
    // with id_grp -2. Only one of the three messages is left on the server.
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), roma), 1);
    EXPECT_EQ(rows(QStringLiteral("leaving@example.com"), -2), 1);
    EXPECT_EQ(pop.messageCount(), 1);
    // The progress bar ends full over a range greater than zero.
    EXPECT_EQ(t->prg->value(), t->prg->maximum());
    EXPECT_GT(t->prg->maximum(), 0);
    // Idle again.
    EXPECT_TRUE(t->cmdCtrlNow->isVisible());
    EXPECT_FALSE(t->cmdCtrlStop->isVisible());
    EXPECT_TRUE(window->cmdRestore->isEnabled());
}

TEST_F(MailboxWindowTest, ABounceMailboxCheckRemovesTheFailedAddresses)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    addRecipient(QStringLiteral("nobody@example.org"), roma);
    addRecipient(QStringLiteral("kept@example.org"), roma);
    pop.addMessage(bounce(QStringLiteral("nobody@example.org")));
    open({QStringLiteral("2")});
    BounceTab* t = window->bounceTab();
    typeMailbox(t, QStringLiteral("ritorni@example.com"), pop, pop.password());
    t->cboRitRemove->setCurrentIndex(1); // to the recycle bin
    t->chkRitFldSottogruppi->setChecked(true);
    t->chkRitFinish->setChecked(true);
    auto passed = answerNext();
    click(t->cmdSalva);
    ASSERT_TRUE(passed->seen);
    ASSERT_TRUE(t->cmdCtrlNow->isEnabled()) << passed->content.toStdString();
    auto checked = answerNext();
    click(t->cmdCtrlNow);
    ASSERT_TRUE(checked->seen);
    EXPECT_EQ(checked->instruction, context().text(QStringLiteral("Magnifico")));
    // Only the end of the summary is fixed: one bounce counted out of one message.
    EXPECT_TRUE(checked->content.endsWith(QStringLiteral(":\r\n1 ") + context().text(QStringLiteral("EmailDiRitorno")) +
                                          QStringLiteral("\r\n") + context().text(QStringLiteral("Su")) +
                                          QStringLiteral(" 1 ") + context().text(QStringLiteral("MessaggiTotali"))))
        << checked->content.toStdString();
    // The failed address has a row with id_grp -1, and the other recipient stays in roma. The
    // bounce message is gone from the server.
    EXPECT_EQ(rows(QStringLiteral("nobody@example.org"), -1), 1);
    EXPECT_EQ(rows(QStringLiteral("kept@example.org"), roma), 1);
    EXPECT_EQ(pop.messageCount(), 0);
}

TEST_F(MailboxWindowTest, AFailedCheckSaysWhatWentWrong)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    open({QStringLiteral("1")});
    SubRemTab* t = window->subRemTab();
    typeMailbox(t, QStringLiteral("liste@example.com"), pop, pop.password());
    auto passed = answerNext();
    click(t->cmdSalva);
    ASSERT_TRUE(t->cmdCtrlNow->isEnabled());
    // The mailbox becomes unreachable after its test: the check fails.
    t->txtPorta->setText(QString::number(pop.port()));
    t->txtUser->setText(QStringLiteral("nobody"));
    auto failed = answerNext();
    click(t->cmdCtrlNow);
    ASSERT_TRUE(failed->seen);
    EXPECT_EQ(failed->instruction, context().text(QStringLiteral("Attenzione")));
    // The message starts with the failure text and a blank line, and more than those four
    // characters must follow.
    EXPECT_TRUE(failed->content.startsWith(context().text(QStringLiteral("SincroKo")) + QStringLiteral("\r\n\r\n")));
    EXPECT_GT(failed->content.size(), context().text(QStringLiteral("SincroKo")).size() + 4)
        << "the library's reason follows";
    EXPECT_FALSE(failed->content.contains(pop.password()));
}

TEST_F(MailboxWindowTest, GroupPickerWritesTheChosenGroupAndShowsItsPath)
{
    open({QStringLiteral("1")});
    SubRemTab* t = window->subRemTab();
    click(t->cmdNuovo);
    t->txtEmail->setText(QStringLiteral("liste@example.com"));
    // A new record starts with the top group's label.
    EXPECT_EQ(t->txtSubFldSubscribe->text(), QStringLiteral("Database Mailing"));

    auto chose = std::make_shared<QStringList>();
    // The picker is handled inside its modal loop: each item's text is collected, then a
    // double-click on Roma picks it.
    watchModal<ledgeron::frmGroups>([chose](ledgeron::frmGroups& picker) {
        for (QTreeWidgetItemIterator it(picker.TREE); *it; ++it)
            *chose << (*it)->text(0);
        QTreeWidgetItem* target = picker.TREE->findItems(QStringLiteral("Roma"), Qt::MatchRecursive).value(0);
        picker.TREE->setCurrentItem(target);
        emit picker.TREE->itemDoubleClicked(target, 0);
    });
    click(t->cmdSubFldSubscribe);
    EXPECT_EQ(*chose, (QStringList{QStringLiteral("Database Mailing"), QStringLiteral("Clienti"),
                                   QStringLiteral("Roma"), QStringLiteral("New subscriptions")}));
    EXPECT_EQ(t->txtSubFldSubscribeID->text(), QString::number(roma));
    EXPECT_EQ(t->txtSubFldSubscribe->text(), QStringLiteral("Database Mailing \\ Clienti \\ Roma"));

    // The removal picker has no new-subscriptions folder; closing it keeps the fields.
    auto removal = std::make_shared<QStringList>();
    watchModal<ledgeron::frmGroups>([removal](ledgeron::frmGroups& picker) {
        for (QTreeWidgetItemIterator it(picker.TREE); *it; ++it)
            *removal << (*it)->text(0);
        picker.TREE->setCurrentItem(picker.TREE->topLevelItem(0));
        picker.reject();
    });
    // Set before the picker opens, so that rejecting it can be seen to leave the field alone.
    t->txtSubFldRemoveID->setText(QString::number(clienti));
    click(t->cmdSubFldRemove);
    EXPECT_FALSE(removal->contains(QStringLiteral("New subscriptions")));
    EXPECT_EQ(t->txtSubFldRemoveID->text(), QString::number(clienti));

    // Leaving the row stores the chosen group; showing it again finds its label.
    clickCell(t->grid(), 1, 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT SubFldSubscribeID FROM SR01_SUBREM_IMP")).toLongLong(), roma);
    // When the row is shown again, -3 is shown with the new-subscriptions label.
    t->txtSubFldSubscribeID->setText(QStringLiteral("-3"));
    clickCell(t->grid(), 1, 1);
    EXPECT_EQ(t->txtSubFldSubscribe->text(), QStringLiteral("New subscriptions"));
}

TEST_F(MailboxWindowTest, TheLinkPanelShowsTheLinksOfTheAddressTyped)
{
    open({QStringLiteral("1")});
    SubRemTab* t = window->subRemTab();
    click(t->cmdNuovo);
    // Marking the record as tested enables Get link once the row is shown again.
    platform::Database::exec(accounts(), QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 1"));
    t->txtEmail->setText(QStringLiteral("liste@example.com"));
    clickCell(t->grid(), 1, 1);
    ASSERT_TRUE(t->cmdSubGetLink->isEnabled());
    click(t->cmdSubGetLink);
    EXPECT_TRUE(t->rctSubLink->isVisible());
    EXPECT_TRUE(t->txtSubscribe->isEnabled());
    EXPECT_TRUE(t->txtSubscribe->text().startsWith(
        QStringLiteral("<A HREF=\"mailto:liste@example.com?subject=SUBSCRIBE&body=The sender")));
    EXPECT_TRUE(t->txtRemove->text().endsWith(QStringLiteral(">To unsubscribe click here.</A>")));
    // The panel opens just below the Get link area, with their right edges aligned.
    EXPECT_EQ(t->rctSubLink->geometry().right(), t->rctSubGetLink->geometry().right());
    EXPECT_EQ(t->rctSubLink->geometry().top(), t->rctSubGetLink->geometry().bottom());

    // The close mark hides it; the address typed since is in the next links.
    t->ImgCloseLink->click();
    EXPECT_FALSE(t->rctSubLink->isVisible());
    t->txtEmail->setText(QStringLiteral("news@example.com"));
    click(t->cmdSubGetLink);
    EXPECT_TRUE(t->txtRemove->text().contains(QStringLiteral("mailto:news@example.com?subject=REMOVE")));
    // A second click closes it and locks its fields; so does a layout pass.
    click(t->cmdSubGetLink);
    EXPECT_FALSE(t->rctSubLink->isVisible());
    EXPECT_FALSE(t->txtSubscribe->isEnabled());
    click(t->cmdSubGetLink);
    window->resize(window->width() + 20, window->height() + 10);
    QApplication::processEvents();
    EXPECT_FALSE(t->rctSubLink->isVisible());
}

TEST_F(MailboxWindowTest, TheRuleEditorGetsTheProgramsTextsAndKeepsItsRules)
{
    open({QStringLiteral("2")});
    BounceTab* t = window->bounceTab();
    auto title = std::make_shared<QString>();
    auto fields = std::make_shared<QStringList>();
    // The editor is filled in its modal loop: field 0, condition 1 and the text, then insert and
    // accept.
    watchModal<ledgeron::frmBounceRules>([title, fields](ledgeron::frmBounceRules& editor) {
        *title = editor.windowTitle();
        for (int i = 0; i < editor.cboCampo->count(); ++i)
            *fields << editor.cboCampo->itemText(i);
        editor.cboCampo->setCurrentIndex(0);
        editor.cboCondizione->setCurrentIndex(1);
        editor.txtTesto->setText(QStringLiteral("Returned mail:"));
        editor.cmdInserisci_Click();
        editor.accept();
    });
    click(t->cmdRitSetRule);
    EXPECT_EQ(*title, context().text(QStringLiteral("bce_Caption")));
    EXPECT_EQ(
        *fields,
        (QStringList{context().text(QStringLiteral("bce_Campo0")), context().text(QStringLiteral("bce_Campo1")),
                     context().text(QStringLiteral("bce_Campo2")), context().text(QStringLiteral("bce_Campo3"))}));
    // Accepting the editor leaves exactly one matching rule in BR01_BOUNCE_RULE.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM BR01_BOUNCE_RULE WHERE Testo = 'Returned mail:' AND "
                                    "Condizione = 1"))
                  .toInt(),
              1);
}
