/*
 * Checks how the send window behaves on the fixture's fresh databases. The helpers add accounts
 * with a set last-test state, add selected recipients and write one small message file. Tests
 * drive the window's buttons and keys, collect the messages it shows through MessageCloser, and
 * send mailings to a local SMTP sink. They then check buttons, labels and the recipients still
 * selected. The last fixture builds the main window with the history side installed, opens the
 * send window through it and checks the details window for the mailing just sent.
 */
#include "main/send/ui/frmInvia.h"
#include "tests/main/send/SendWindowFixture.h"

#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/history/MailingDetailModel.h"
#include "main/history/ui/HistoryWindows.h"
#include "main/history/ui/frmInviaFailed.h"
#include "main/listwindow/ui/frmMain.h"
#include "tests/common/ModalDriver.h"

#include "common/ui/TaskDialog.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccMitt.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/language/bVAR.h"
#include "main/send/HistorySchema.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/common/MessageCloser.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using platform::Database;

namespace {

using testsupport::MessageCloser;

class SendWindowBehaviour : public SendWindowFixture
{
protected:
    // Saves an account through cAccMitt to the local host on port, then writes TestState straight
    // into the table; the window lists only accounts whose state is 1.
    qint64 addAccount(const QString& nome, const QString& email, int testState, quint16 port = 25)
    {
        cAccMitt acc;
        acc.setAccountConnection(c.accounts);
        const qint64 id = acc.NewRecord();
        acc.SaveRecord(id, nome, email, true, QStringLiteral("127.0.0.1"), port, false, {}, {}, 0);
        Database::exec(c.accounts, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = ? WHERE ID = ?"),
                       {testState, id});
        return id;
    }

    void addRecipients(int n)
    {
        for (int i = 0; i < n; ++i)
            Database::exec(c.list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (1, 1, ?)"),
                           {QStringLiteral("r%1@example.org").arg(i)});
    }

    // Always writes the same path, so each call overwrites the file from the call before.
    QString writeMessage()
    {
        MessageFileWriter::Content content;
        content.subject = QStringLiteral("Prova");
        content.body = QStringLiteral("<html><body><p>Ciao</p></body></html>");
        const QString path = dir + QStringLiteral("/m.pmzx");
        // EXPECT rather than ASSERT, because gtest allows ASSERT_* only in functions that return
        // void.
        EXPECT_TRUE(MessageFileWriter::write(path, content));
        return path;
    }

    // A missing control fails the test with its object name in the message.
    template <class T>
    static T* child(const QWidget& w, const char* name)
    {
        T* t = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    // Counts the recipients still selected. A mailing clears the selection of each recipient it
    // has handled, so this number shows how far a run got.
    int selected()
    {
        return Database::scalar(c.list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE sel = 1")).toInt();
    }
};

} // namespace

// Of four accounts with states 1, 2, 0 and 1, only the two with state 1 are listed, in the order
// they were added, each as "name [email]" with its id as item data.
TEST_F(SendWindowBehaviour, OnlyAccountsWhoseLastTestPassedAreListedInTheirOrder)
{
    const qint64 first = addAccount(QStringLiteral("Ufficio"), QStringLiteral("u@example.org"), 1);
    addAccount(QStringLiteral("Fallito"), QStringLiteral("f@example.org"), 2);
    addAccount(QStringLiteral("Mai provato"), QStringLiteral("m@example.org"), 0);
    const qint64 last = addAccount(QStringLiteral("Vendite"), QStringLiteral("v@example.org"), 1);
    frmInvia w(c);
    w.prepareOpening();
    auto* cmb = child<QComboBox>(w, "cmbAccount");
    ASSERT_EQ(cmb->count(), 2);
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("Ufficio [u@example.org]"));
    EXPECT_EQ(cmb->itemData(0).toLongLong(), first);
    EXPECT_EQ(cmb->itemText(1), QStringLiteral("Vendite [v@example.org]"));
    EXPECT_EQ(cmb->itemData(1).toLongLong(), last);
    EXPECT_EQ(cmb->currentIndex(), 0);

    // The refresh button reads the list again.
    Database::exec(c.accounts, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = 2 WHERE ID = ?"), {first});
    child<QPushButton>(w, "picAggiorna")->click();
    ASSERT_EQ(cmb->count(), 1);
    EXPECT_EQ(cmb->itemData(0).toLongLong(), last);
}

// Every control is changed after a message is loaded, and then the window is opened again.
TEST_F(SendWindowBehaviour, EveryOpeningStartsFromTheFirstChoicesWithoutAMessage)
{
    addRecipients(3);
    frmInvia w(c);
    w.prepareOpening();
    ASSERT_TRUE(w.CaricaFileMessaggio(writeMessage()));
    child<QComboBox>(w, "cmbPausa")->setCurrentIndex(5);
    child<QComboBox>(w, "cmbTurbo")->setCurrentIndex(2);
    child<QCheckBox>(w, "chkReplyTo")->setChecked(true);
    child<QLineEdit>(w, "txtReply")->setText(QStringLiteral("r@example.org"));
    child<QPushButton>(w, "cmdInvia")->setEnabled(false);
    child<QPushButton>(w, "cmdDettaglioInvio")->setEnabled(true);

    w.prepareOpening();
    EXPECT_TRUE(child<QLineEdit>(w, "txtFile")->text().isEmpty());
    // The pause list is filled again with 15 entries and returns to the first one.
    EXPECT_EQ(child<QComboBox>(w, "cmbPausa")->count(), 15);
    EXPECT_EQ(child<QComboBox>(w, "cmbPausa")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(w, "cmbTurbo")->currentIndex(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "cmdInvia")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdDettaglioInvio")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdFerma")->isEnabled());
    // Options and the reply address keep their values between openings.
    EXPECT_TRUE(child<QCheckBox>(w, "chkReplyTo")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtReply")->text(), QStringLiteral("r@example.org"));
    // The to-send label ends with the count of selected recipients, here the 3 added above.
    EXPECT_TRUE(child<QLabel>(w, "lblDaInviare")->text().endsWith(QStringLiteral(" 3")));

    // Send without a message file: the missing-file message, nothing starts.
    MessageCloser closer;
    child<QPushButton>(w, "cmdInvia")->click();
    EXPECT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdInvia"))->isEnabled());
}

// prepareOpening is not called; the counter methods work on the labels as they are.
TEST_F(SendWindowBehaviour, ACounterWithoutColonShowsOnlyTheNumber)
{
    frmInvia w(c);
    child<QLabel>(w, "lblFallite")->setText(QStringLiteral("Fallite"));
    w.ChangeFallite(12);
    // "Fallite" has no colon, so the whole text is replaced: 12 gives " 12".
    EXPECT_EQ(child<QLabel>(w, "lblFallite")->text(), QStringLiteral(" 12"));
    child<QLabel>(w, "lblInviate")->setText(QStringLiteral("Inviate: 3"));
    // The text up to and including ": " is kept and the number follows in the system locale's
    // form, so 1250 may show its group separator.
    w.ChangeInviate(1250);
    EXPECT_EQ(child<QLabel>(w, "lblInviate")->text(), QStringLiteral("Inviate: ") + QLocale::system().toString(1250));
}

TEST_F(SendWindowBehaviour, EscHidesTheIdleWindowFromItsControlsButNotWhileSending)
{
    frmInvia w(c);
    w.prepareOpening();
    // The window is shown again on each pass, because Esc from the previous control has hidden it.
    for (const char* name : {"txtFile", "cmbPausa", "cmbTurbo", "chkLog", "cmdInvia", "picApriFile"}) {
        w.show();
        auto* target = child<QWidget>(w, name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << name;
    }
    w.show();
    // false puts the window in its sending state. There neither Esc on the stop button nor close()
    // hides it.
    w.EnaDisButton(false);
    QTest::keyClick(child<QWidget>(w, "cmdFerma"), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_TRUE(w.isVisible());
    // Back to the idle state before the window is destroyed.
    w.EnaDisButton(true);
}

TEST_F(SendWindowBehaviour, MinimisingTakesTheMainWindowDownAndHidesOnlyAnIdleWindow)
{
    QMainWindow owner;
    owner.show();
    // The owner is passed as the parent, so minimising the send window reaches the owner.
    frmInvia w(c, &owner);
    w.prepareOpening();
    w.show();
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(owner.isMinimized());
    owner.setWindowState(Qt::WindowNoState); // the main window comes back, and the send window with it
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());

    // While sending, minimising leaves the send window visible, though the owner still minimises.
    w.EnaDisButton(false); // a mailing runs: the window is not hidden
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(owner.isMinimized());
    w.EnaDisButton(true);
}

TEST_F(SendWindowBehaviour, AMailingRunsFromSendToItsEndAndStopKeepsSendEnabled)
{
    // The sink is built with default options, so the account saved without credentials can send.
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    addAccount(QStringLiteral("Ufficio"), QStringLiteral("u@example.org"), 1, sink.port());
    addRecipients(3);
    MessageCloser closer;
    frmInvia w(c);
    w.prepareOpening();
    w.show();
    ASSERT_TRUE(w.CaricaFileMessaggio(writeMessage()));
    QSignalSpy finished(&w, &frmInvia::mailingFinished);

    child<QPushButton>(w, "cmdInvia")->click();
    // While the mailing runs, Send and the account choice are locked and only Stop is enabled.
    EXPECT_FALSE(child<QPushButton>(w, "cmdInvia")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "cmdFerma")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(w, "cmbAccount")->isEnabled());
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
    // The signal's argument is false after a normal end and true after Stop, as the second run
    // below shows.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(sink.waitForMessages(3, 10000));
    // All 3 recipients were handled, so none stays selected.
    EXPECT_EQ(selected(), 0);
    // Both files in the data folder are expected in UTF-16LE and must hold the message body.
    for (const char* name : {"LastMessage1.txt", "LastMessage2.txt"}) {
        const auto body = platform::TextFile::read(platform::Paths::withSlash(platform::Paths::dataFolder()) +
                                                   QString::fromLatin1(name));
        EXPECT_EQ(body.encoding, platform::TextEncoding::Utf16LE) << name;
        EXPECT_TRUE(body.text.contains(QStringLiteral("<p>Ciao</p>"))) << name;
    }
    // After a normal end Send stays disabled until the next opening.
    EXPECT_FALSE(child<QPushButton>(w, "cmdInvia")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdFerma")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "cmdDettaglioInvio")->isEnabled());
    EXPECT_TRUE(child<QLabel>(w, "lblInviate")->text().endsWith(QStringLiteral(" 3")));
    EXPECT_GT(w.lastMailingId(), 0);

    // Stop between two ticks (a long pause): the mailing ends stopped and Send is enabled again.
    addRecipients(2);
    w.prepareOpening();
    ASSERT_TRUE(w.CaricaFileMessaggio(writeMessage()));
    child<QComboBox>(w, "cmbPausa")->setCurrentIndex(14); // 60 seconds
    child<QPushButton>(w, "cmdInvia")->click();
    // The sink now holds 4 messages, the 3 from before and the first new recipient's.
    ASSERT_TRUE(sink.waitForMessages(4, 10000));
    // The first recipient's outcome is recorded; the second waits for the next tick.
    ASSERT_TRUE(QTest::qWaitFor([this] { return selected() == 1; }, 10000));
    child<QPushButton>(w, "cmdFerma")->click();
    // The stop may end the mailing before this line runs, so an already recorded second signal
    // also counts.
    ASSERT_TRUE(finished.size() == 2 || finished.wait(10000));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_TRUE(child<QPushButton>(w, "cmdInvia")->isEnabled());
    // From the 2 selected at the start of this run, 1 is left: the recipient the stop kept from
    // being sent to.
    EXPECT_EQ(selected(), 1); // the recipient not reached stays selected
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SendWindowBehaviour, AnAttachmentGoneFromTheWorkFolderIsToldAndTheMailingGoesOnWithoutIt)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    addAccount(QStringLiteral("Ufficio"), QStringLiteral("u@example.org"), 1, sink.port());
    addRecipients(2);
    QFile pdf(dir + QStringLiteral("/listino.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("pdf bytes");
    pdf.close();
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Prova");
    content.body = QStringLiteral("<html><body><p>Ciao</p></body></html>");
    content.attachments = {pdf.fileName()};
    const QString path = dir + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(path, content));
    MessageCloser closer;
    frmInvia w(c);
    w.prepareOpening();
    w.show();
    ASSERT_TRUE(w.CaricaFileMessaggio(path));
    // Deleting the copy in the folder the window unpacked the message into, after loading and
    // before sending, simulates an attachment gone during the run.
    ASSERT_TRUE(QFile::remove(w.DirectoryTemporaneaFileInterniAlMessaggio + QStringLiteral("listino.pdf")));
    QSignalSpy finished(&w, &frmInvia::mailingFinished);

    child<QPushButton>(w, "cmdInvia")->click();
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    // The first message shown names the lost file between the two parts of the bVAR text.
    ASSERT_GE(closer.contents.size(), 1);
    EXPECT_EQ(closer.contents.first(),
              bVAR::msgAllegatocancellato1 + QStringLiteral("listino.pdf") + bVAR::msgAllegatocancellato2);
    ASSERT_TRUE(sink.waitForMessages(2, 10000));
    for (const QByteArray& mail : sink.messages())
        EXPECT_FALSE(mail.contains("listino.pdf"));
    EXPECT_EQ(selected(), 0);
    // No attachment row is stored for the mailing.
    EXPECT_EQ(Database::scalar(c.stats, QStringLiteral("SELECT count(*) FROM tb_invii_allegati")).toInt(), 0);
}

TEST_F(SendWindowBehaviour, OptionsAndPreviewTellTheUserWhatIsWrong)
{
    frmInvia w(c);
    w.prepareOpening();
    w.show();
    MessageCloser closer;
    auto* receipt = child<QCheckBox>(w, "chkConfermaLettura");
    receipt->click(); // checked: the warning
    receipt->click(); // unchecked: nothing
    receipt->click(); // checked again: the warning again
    // Three clicks give two warnings: one each time the box becomes checked, none when it is
    // cleared.
    EXPECT_EQ(closer.contents, QStringList({bVAR::alertConfReadViaEmail, bVAR::alertConfReadViaEmail}));
    EXPECT_TRUE(receipt->isChecked());

    closer.contents.clear();
    child<QPushButton>(w, "picPreview")->click(); // no message file chosen
    EXPECT_EQ(closer.contents, QStringList({bVAR::FileNonTrovato}));

    closer.contents.clear();
    // The box reloads the message path, which is empty here, so the single message starts with the
    // wrong-format text.
    child<QCheckBox>(w, "chkStyleInline")->click(); // reloads the (empty) path: a format error
    ASSERT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(closer.contents.first().startsWith(bVAR::FormatoFileMessaggioErrato));

    closer.contents.clear();
    child<QCheckBox>(w, "chkReplyTo")->click();
    EXPECT_TRUE(child<QLineEdit>(w, "txtReply")->isEnabled());
    child<QCheckBox>(w, "chkReplyTo")->click();
    EXPECT_FALSE(child<QLineEdit>(w, "txtReply")->isEnabled());
    // Toggling reply-to only enables and disables the address field; it shows no message.
    EXPECT_TRUE(closer.contents.isEmpty());
}

namespace {

// The program's own wiring: the main window with the history side installed
// on the shared connections.
class SendDetailsThroughMainWindow : public ::testing::Test
{
protected:
    QString dir = testsupport::TestEnvironment::scratchFolder();
    QSqlDatabase list, stats, accounts;

    void SetUp() override
    {
        // The shared context is reset at both ends of each test, so paths set here cannot reach
        // another test.
        PostmireContext::reset();
        PostmireContext& ctx = PostmireContext::instance();
        ctx.PATH_FILEIMP = dir + QLatin1Char('/');
        ctx.PATH_HISTORY = dir + QStringLiteral("/History/");
        ctx.PATH_DATABASE = dir + QStringLiteral("/list.mdb");
        QDir().mkpath(ctx.PATH_HISTORY);
        QDir().mkpath(platform::Paths::dataFolder());
        // The connections use the context's own names, so the main window and the history side
        // find them.
        list = Database::open(ctx.PATH_DATABASE, QString::fromLatin1(PostmireContext::CONN_DATA));
        ListDatabaseSchema::create(list);
        stats =
            Database::open(dir + QStringLiteral("/stats.mdb"), QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
        HistorySchema::createStats(stats);
        accounts = Database::open(dir + QStringLiteral("/acc.mdb"), QString::fromLatin1(PostmireContext::CONN_ACCOUNT));
        AccountSchema::create(accounts);
        // The main window's placement, as the first start leaves it.
        ASSERT_TRUE(Placement::designed().write(ctx.PATH_FILEIMP + QLatin1String(Placement::FileName)));
        // Every main window built during the test gets the history side installed; TearDown clears
        // this builder again.
        frmMain::setPaneBuilder([](frmMain& w) { HistoryWindows::install(w); });
    }
    void TearDown() override
    {
        frmMain::setPaneBuilder({});
        list = stats = accounts = QSqlDatabase();
        // CONN_HISTORYDETAIL is closed as well, though SetUp does not open it.
        for (const char* n : {PostmireContext::CONN_DATA, PostmireContext::CONN_HISTORYSTATS,
                              PostmireContext::CONN_ACCOUNT, PostmireContext::CONN_HISTORYDETAIL})
            Database::close(QString::fromLatin1(n));
        PostmireContext::reset();
    }
};

TEST_F(SendDetailsThroughMainWindow, DetailsButtonShowsTheDetailsOfTheMailingJustSent)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    cAccMitt acc;
    acc.setAccountConnection(accounts);
    const qint64 account = acc.NewRecord();
    acc.SaveRecord(account, QStringLiteral("Ufficio"), QStringLiteral("u@example.org"), true,
                   QStringLiteral("127.0.0.1"), sink.port(), false, {}, {}, 0);
    Database::exec(accounts, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = 1 WHERE ID = ?"), {account});
    for (int i = 0; i < 3; ++i)
        Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (0, 1, ?)"),
                       {QStringLiteral("r%1@example.org").arg(i)});
    // An older mailing whose rows must not show.
    Database::exec(stats, QStringLiteral("INSERT INTO tb_invii (acc_nome, email_daspedire) VALUES ('old', 1)"));
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Prova");
    content.body = QStringLiteral("<html><body><p>Ciao</p></body></html>");
    const QString message = dir + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(message, content));

    auto main = std::make_unique<frmMain>();
    main->setQuitHandler([] {});
    main->Form_Load();
    main->show();
    MessageCloser closer;
    qint64 sent = 0;
    qint64 shownId = -1;
    QStringList shownEmails;
    QWidget* detailsOwner = nullptr;
    // The handler runs when the send window opens modally from the main window, inside the
    // Dks_CommandClick call below; it sends, then opens the details.
    testsupport::onNextModal<frmInvia>([&](frmInvia& send) {
        ASSERT_TRUE(send.CaricaFileMessaggio(message));
        QSignalSpy finished(&send, &frmInvia::mailingFinished);
        send.findChild<QPushButton*>(QStringLiteral("cmdInvia"))->click();
        ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
        sent = send.lastMailingId();
        // Registered before the details button is clicked, so the details window is caught as soon
        // as it opens modally; reject() closes it once its rows are read.
        testsupport::onNextModal<frmInviaFailed>([&](frmInviaFailed& d) {
            shownId = d.IdHistory;
            detailsOwner = d.parentWidget();
            QTableView* grid = d.grid();
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                shownEmails << grid->model()->index(r, MailingDetailModel::Email).data().toString();
            d.reject();
        });
        send.findChild<QPushButton*>(QStringLiteral("cmdDettaglioInvio"))->click();
        // Closing the send window ends its modal run, so Dks_CommandClick returns and the checks
        // below run.
        send.close();
    });
    main->Dks_CommandClick(QStringLiteral("cmdInvia"));
    ASSERT_GT(sent, 1);
    EXPECT_EQ(shownId, sent);
    // The grid lists the 3 recipients of this mailing in insertion order and no row from the older
    // mailing.
    EXPECT_EQ(shownEmails, (QStringList{QStringLiteral("r0@example.org"), QStringLiteral("r1@example.org"),
                                        QStringLiteral("r2@example.org")}));
    // While shown, the details window belongs to the send window.
    EXPECT_EQ(detailsOwner, main->findChild<frmInvia*>());
    // Back under the main window, kept for the next opening.
    EXPECT_EQ(HistoryWindows::details()->parentWidget(), main.get());
}

} // namespace
