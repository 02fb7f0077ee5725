/*
 * Tests how frmMessage acts on the answers given in the task dialogs that bMessage shows. Yes on a
 * question runs the action bound to its key, while no, escape and link clicks do nothing. A
 * failing action is reported in a message box and changes nothing. The Report button sends the
 * error to the ErrorReport server as a query string, or explains a missing server or a failed
 * send. onNextModal scripts the next modal dialog; a call made inside a handler scripts a dialog
 * opened from within that one.
 */
#include "main/frame/ui/frmMessage.h"
#include "common/ErrorReport.h"
#include "common/MessageCodes.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"
#include "tests/common/ModalDriver.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::onNextModal;

namespace {

class frmMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh context and a list database registered under CONN_DATA give the actions a real
        // table to work on. install returns a host that the test deletes itself, and the main
        // window and HTTP client are handed to that host.
        PostmireContext::reset();
        list = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/pmr_data.mdb"),
                              QString::fromLatin1(PostmireContext::CONN_DATA));
        ListDatabaseSchema::create(list);
        host = frmMessage::install(PostmireContext::instance());
        host->setMainWindow(&mainWindow);
        host->setHttpClient(&http);
    }
    void TearDown() override
    {
        // The host goes first, then the handle, so the named connection is closed with nothing
        // using it.
        delete host;
        list = QSqlDatabase();
        Database::close(QString::fromLatin1(PostmireContext::CONN_DATA));
        PostmireContext::reset();
    }
    qint64 trashRows()
    {
        // Rows with id_grp -1 are the trash these tests fill and expect to be emptied.
        return Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp = -1"))
            .toLongLong();
    }
    void addTrashRow()
    {
        Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (-1, 'x@y.it')"));
    }
    int ask(const QString& key)
    {
        // The key selects the action that a yes runs; the other texts are only what the dialog
        // shows.
        return bMessage::ShowMessageYesNo(key, QStringLiteral("Svuota cestino"), QStringLiteral("Attenzione"),
                                          QStringLiteral("Sicuro?"), QStringLiteral("Postmire"), 1, 6);
    }

    QWidget mainWindow;
    platform::HttpClient http;
    frmMessage* host = nullptr;
    QSqlDatabase list;
};

} // namespace

TEST_F(frmMessageTest, YesRunsTheActionOfItsQuestion)
{
    addTrashRow();
    // Yes empties the trash, and no busy cursor is left set afterwards.
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    ask(QStringLiteral("GRUPPI_SvuotaCestino"));
    EXPECT_EQ(trashRows(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmMessageTest, NoEscapeAndLinksChangeNothing)
{
    addTrashRow();
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonNo); });
    ask(QStringLiteral("GRUPPI_SvuotaCestino"));
    onNextModal<TaskDialog>([](TaskDialog& d) { d.reject(); });
    ask(QStringLiteral("GRUPPI_SvuotaCestino"));
    // The link opener is swapped for one that just reports success, so a click opens nothing, and
    // it is cleared afterwards for later tests.
    TaskDialog::setDefaultLinkOpener([](QWidget*, const QUrl&) { return true; });
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickLink(QStringLiteral("https://example.org")); });
    ask(QStringLiteral("GRUPPI_SvuotaCestino"));
    TaskDialog::setDefaultLinkOpener({});
    EXPECT_EQ(trashRows(), 1);
}

TEST_F(frmMessageTest, AFailingActionIsReportedAndChangesNothing)
{
    addTrashRow();
    // The trigger aborts every delete with 'disk full'. The nested handler captures the error box,
    // whose text names the routine and the database message, and the row stays.
    Database::exec(list, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tb_destinatari BEGIN SELECT "
                                        "RAISE(ABORT, 'disk full'); END"));
    QString reported;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        onNextModal<QMessageBox>([&](QMessageBox& box) {
            reported = box.text();
            box.accept();
        });
        d.clickButton(MessageCodes::ButtonYes);
    });
    ask(QStringLiteral("GRUPPI_SvuotaCestino"));
    EXPECT_TRUE(reported.contains(QStringLiteral("Routine: frmMessage.TSK_ButtonClicked()")));
    EXPECT_TRUE(reported.contains(QStringLiteral("disk full")));
    EXPECT_EQ(trashRows(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmMessageTest, TheReportButtonSendsTheErrorOfItsDialog)
{
    testsupport::HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), testsupport::HttpAnswer::ok("OK"));
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), server.baseUrl());
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonReport); });
    bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("AggiornaGrid()"), 7, 3021,
                        QStringLiteral("No current record"));
    ASSERT_EQ(server.requestCount(), 1);
    const QString query = server.requests().first().query;
    // The query is percent-encoded: the parentheses become %28 and %29 and the blanks %20.
    EXPECT_TRUE(query.contains(QStringLiteral("Module=frmHistory&Routine=AggiornaGrid%28%29&Line=7&ErrNumber=3021")))
        << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("ErrDescription=No%20current%20record"))) << query.toStdString();
}

TEST_F(frmMessageTest, AReportWithoutServerSaysSo)
{
    QString content;
    // With no ErrorReport host registered, a second task dialog opens and its text points to
    // Servers.ini.
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        onNextModal<TaskDialog>([&](TaskDialog& notice) {
            content = notice.content();
            notice.clickButton(MessageCodes::ButtonOk);
        });
        d.clickButton(MessageCodes::ButtonReport);
    });
    bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("x()"), 1, 2, QStringLiteral("y"));
    EXPECT_TRUE(content.contains(QStringLiteral("Servers.ini"))) << content.toStdString();
}

TEST_F(frmMessageTest, AReportThatCannotBeSentIsReported)
{
    testsupport::HttpFixture server;
    // The fixture drops the connection, so the send fails and a message box names the routine that
    // tried it.
    server.answer(QStringLiteral("/Command/SetError.asp"), testsupport::HttpAnswer::dropped());
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), server.baseUrl());
    QString reported;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        onNextModal<QMessageBox>([&](QMessageBox& box) {
            reported = box.text();
            box.accept();
        });
        d.clickButton(MessageCodes::ButtonReport);
    });
    bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("x()"), 1, 2, QStringLiteral("y"));
    EXPECT_TRUE(reported.contains(QStringLiteral("frmMessage.TSK_ButtonClicked()"))) << reported.toStdString();
}

TEST_F(frmMessageTest, QuestionsAndErrorsAreOwnedByTheMainWindow)
{
    QWidget* owner = nullptr;
    // The dialog's parent is the window handed to the host in SetUp, and it shows a footer icon.
    // Answering no leaves RISPOSTA_APRI_MAILING false.
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        owner = d.parentWidget();
        EXPECT_TRUE(d.hasFooterIconPicture());
        d.clickButton(MessageCodes::ButtonNo);
    });
    ask(QStringLiteral("ApriMailing"));
    EXPECT_EQ(owner, &mainWindow);
    EXPECT_FALSE(PostmireContext::instance().RISPOSTA_APRI_MAILING);
}
