/*
 * Drives frmHistory over the fixture's databases and checks what the window shows and what it
 * stores. The tests cover mailing order and selection totals, deletion behind confirmations, ids
 * above 32767, the read-count refresh against a local HTTP fixture, closing while that refresh
 * runs, and the message preview. Modal confirmations are answered through onNextModal, queued
 * before the command that raises them. Error dialogs are counted by a MessageCloser created before
 * the click that shows them. Commands are reached either through buttons found by object name or
 * through Dks_CommandClick with the command's name.
 */
#include "HistoryWindowFixture.h"

#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/TaskDialog.h"
#include "main/history/MailingHistoryModel.h"
#include "main/history/ui/HistoryDashboardPanel.h"
#include "main/history/ui/frmHistory.h"
#include "main/language/bVAR.h"
#include "platform/ServersIni.h"
#include "tests/common/MessageCloser.h"
#include "tests/common/ModalDriver.h"
#include "tests/fixtures/HttpFixture.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::MessageCloser;

class HistoryWindow : public HistoryWindowFixture
{
protected:
    // The named QLabel must exist in the window.
    static QString label(const QWidget& w, const char* name)
    {
        return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // A fully sent mailing whose sent count equals total; read is the stored read count, which the
    // refresh test then expects server answers to replace.
    Mailing mailing(qint64 total, qint64 read = 0)
    {
        Mailing m;
        m.total = total;
        m.sent = total;
        m.read = read;
        return m;
    }
};

TEST_F(HistoryWindow, ListsTheMailingsNewestFirstWithTheNewestChosen)
{
    const qint64 a = addMailing(mailing(10));
    const qint64 b = addMailing(mailing(20));
    const qint64 c = addMailing(mailing(40));
    frmHistory w;
    w.show();
    MailingHistoryModel* m = w.model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->idAt(0), c);
    EXPECT_EQ(m->idAt(1), b);
    EXPECT_EQ(m->idAt(2), a);
    EXPECT_EQ(w.grid()->model()->headerData(MailingHistoryModel::DataIni, Qt::Horizontal).toString(),
              bVAR::hysGridDataInizio);
    EXPECT_TRUE(w.grid()->isColumnHidden(MailingHistoryModel::Id));
    // After loading, the newest row is current, so lblTotali shows its total alone: 40.
    EXPECT_EQ(w.currentMailingId(), c);
    EXPECT_EQ(label(w, "lblTotali"), bVAR::hysMessTotali + QStringLiteral("40"));

    // The toggle takes every mailing, then the newest alone again.
    QPushButton* toggle = button(w, "cmdSelDesel");
    ASSERT_TRUE(toggle->isEnabled());
    // Selecting all sums the three totals, 10 + 20 + 40 = 70; the second click returns to the
    // newest mailing alone.
    toggle->click();
    EXPECT_EQ(toggle->text(), bVAR::hysDeselTutti);
    EXPECT_EQ(label(w, "lblTotali"), bVAR::hysMessTotali + QStringLiteral("70"));
    toggle->click();
    EXPECT_EQ(toggle->text(), bVAR::hysSelTutti);
    EXPECT_EQ(label(w, "lblTotali"), bVAR::hysMessTotali + QStringLiteral("40"));

    // A selection made from the bottom up gives the same figures.
    QItemSelectionModel* sel = w.grid()->selectionModel();
    // The current index is placed on the oldest row without touching the selection. Rows 1 and 2
    // (b and a, totals 20 and 10) are then selected across columns 0 to 11, and AggiornaChart is
    // called directly, so lblTotali reads 20 + 10 = 30.
    sel->setCurrentIndex(w.grid()->model()->index(2, 1), QItemSelectionModel::NoUpdate);
    sel->select(QItemSelection(w.grid()->model()->index(1, 0), w.grid()->model()->index(2, 11)),
                QItemSelectionModel::ClearAndSelect);
    w.AggiornaChart();
    EXPECT_EQ(label(w, "lblTotali"), bVAR::hysMessTotali + QStringLiteral("30"));
}

TEST_F(HistoryWindow, AnEmptyHistoryShowsZerosAndNoMenu)
{
    frmHistory w;
    w.show();
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(button(w, "cmdSelDesel")->isEnabled());
    // The percentage's decimal separator comes from the locale, so either form is accepted.
    EXPECT_TRUE(label(w, "lblPrgInviati").endsWith(QStringLiteral("0,00%")) ||
                label(w, "lblPrgInviati").endsWith(QStringLiteral("0.00%")));
    EXPECT_TRUE(label(w, "lblTotali").endsWith(QStringLiteral(" 0")));
    // The signal is emitted directly, as a right click on the grid would emit it.
    w.grid()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(w.popupMenu()->isVisible());
}

TEST_F(HistoryWindow, DeletingAMailingTakesItsAttachmentsAndDetailsAlong)
{
    const qint64 a = addMailing(mailing(10));
    const qint64 b = addMailing(mailing(20));
    addDetails(a, {{QStringLiteral("uno@x.it")}});
    addDetails(b, {{QStringLiteral("due@x.it")}});
    platform::Database::exec(
        stats, QStringLiteral("INSERT INTO tb_invii_allegati (id_invio, nome, size) VALUES (?, 'a.pdf', 10)"), {b});
    frmHistory w;
    w.show();
    // b is newer, so it is current and cmdDel acts on it.
    ASSERT_EQ(w.currentMailingId(), b);
    // No: nothing goes.
    testsupport::onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonNo); });
    // The No answer was queued before this call because the confirmation is modal and would
    // otherwise wait for input.
    w.Dks_CommandClick(QStringLiteral("cmdDel"));
    EXPECT_EQ(w.model()->rowCount(), 2);
    // Yes: the mailing, its attachment rows and its detail database go.
    testsupport::onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    w.Dks_CommandClick(QStringLiteral("cmdDel"));
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.currentMailingId(), a);
    EXPECT_FALSE(QFile::exists(detailPath(b)));
    EXPECT_TRUE(QFile::exists(detailPath(a)));
    // The single attachment row belonged to b, so the table ends empty.
    EXPECT_EQ(platform::Database::scalar(stats, QStringLiteral("SELECT count(*) FROM tb_invii_allegati")).toInt(), 0);

    // Delete all: the list and the dashboard are empty.
    testsupport::onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    // Delete all goes through the button rather than Dks_CommandClick and is answered with one
    // Yes.
    button(w, "cmdDelAll")->click();
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(detailPath(a)));
    EXPECT_EQ(label(w, "lblTotali"), bVAR::hysMessTotali + QStringLiteral("0"));
    EXPECT_TRUE(w.POSSO_CHIUDERE);
}

// Seeding sqlite_sequence at 70000 makes the next AUTOINCREMENT id 70001, above the signed 16-bit
// maximum of 32767. The test follows that id through selection, the details opener and deletion.
TEST_F(HistoryWindow, MailingNumbersAbove32767WorkEverywhere)
{
    platform::Database::exec(stats,
                             QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('tb_invii', 70000)"));
    const qint64 id = addMailing(mailing(5));
    ASSERT_GT(id, 70000);
    addDetails(id, {{QStringLiteral("uno@x.it")}});
    frmHistory w;
    w.show();
    EXPECT_EQ(w.currentMailingId(), id);
    qint64 opened = 0;
    // The opener replaces the details window, so cmdErrori is checked by the id it passes rather
    // than by a window appearing.
    w.setDetailsOpener([&](qint64 mailing, QWidget*) { opened = mailing; });
    w.Dks_CommandClick(QStringLiteral("cmdErrori"));
    EXPECT_EQ(opened, id);
    testsupport::onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    w.Dks_CommandClick(QStringLiteral("cmdDel"));
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(detailPath(id)));
}

TEST_F(HistoryWindow, RefreshStoresTheReadCountsAndReportsEachFailedMailing)
{
    testsupport::HttpFixture http;
    // Points the Tracking host at the local fixture, so read counts come from its queued answers.
    platform::ServersIni::setHost(QStringLiteral("Tracking"), http.baseUrl());
    const qint64 a = addMailing(mailing(10, 1));
    const qint64 b = addMailing(mailing(20, 2));
    const qint64 c = addMailing(mailing(30, 3));
    // Answers in the order the mailings are asked for (by id): 7 reads, a
    // broken answer, no answer at all.
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), testsupport::HttpAnswer::ok("7|0"));
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), testsupport::HttpAnswer::ok("oops"));
    http.answerOnce(QStringLiteral("/GetMessaggiLetti400.asp"), testsupport::HttpAnswer::dropped());
    frmHistory w;
    w.show();
    MessageCloser closer;
    QSignalSpy done(&w, &frmHistory::readRefreshFinished);
    button(w, "cmdRefreshRead")->click();
    // The test expects readRefreshFinished to have fired by the time click returns, so the whole
    // refresh runs inside the click.
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(closer.contents.size(), 2); // one error dialog per failed mailing
    auto read = [this](qint64 id) {
        return platform::Database::scalar(stats, QStringLiteral("SELECT email_lette FROM tb_invii WHERE id = ?"), {id})
            .toLongLong();
    };
    // Only a's answer parses: its 7 replaces the stored 1, while b and c keep the 2 and 3 that
    // addMailing stored.
    EXPECT_EQ(read(a), 7);
    EXPECT_EQ(read(b), 2);
    EXPECT_EQ(read(c), 3);
    // Row 2 is a, the oldest, because rows run newest first.
    EXPECT_EQ(w.model()->valueAt(2, MailingHistoryModel::Lette).toLongLong(), 7);
    EXPECT_EQ(w.currentMailingId(), c);
    for (const char* name : {"cmdRefreshRead", "cmdDelAll", "cmdSelDesel"})
        EXPECT_TRUE(button(w, name)->isEnabled()) << name;
    EXPECT_TRUE(w.POSSO_CHIUDERE);
    // The progress bar Prg is expected back at 0 after the pass.
    EXPECT_EQ(w.findChild<ProgressLucid*>(QStringLiteral("Prg"))->value(), 0);
}

TEST_F(HistoryWindow, EscAndTheCloseBoxWaitForTheRefresh)
{
    testsupport::HttpFixture http;
    platform::ServersIni::setHost(QStringLiteral("Tracking"), http.baseUrl());
    addMailing(mailing(10));
    // The answer is delayed 600 ms, so the timer at 150 ms fires while the refresh is still
    // waiting. Esc and close are both tried at that point, and the window must stay visible with
    // the refresh and delete-all buttons disabled.
    http.answer(QStringLiteral("/GetMessaggiLetti400.asp"), testsupport::HttpAnswer::delayed(600, "1|0"));
    frmHistory w;
    w.show();
    bool visibleAfterEsc = false, visibleAfterClose = false, buttonsOff = false;
    QTimer::singleShot(150, &w, [&] {
        QTest::keyClick(w.grid(), Qt::Key_Escape);
        visibleAfterEsc = w.isVisible();
        w.close();
        visibleAfterClose = w.isVisible();
        buttonsOff = !button(w, "cmdRefreshRead")->isEnabled() && !button(w, "cmdDelAll")->isEnabled();
    });
    // click returns only after the refresh ends, by which time the timer lambda has recorded its
    // three flags.
    button(w, "cmdRefreshRead")->click();
    EXPECT_TRUE(visibleAfterEsc);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(buttonsOff);
    // Afterwards Esc hides it.
    QTest::keyClick(w.grid(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(HistoryWindow, RefreshWithoutATrackingServerTellsTheUser)
{
    // No Tracking host is set here, so the click shows one message, hysTrackingNonConfigurato.
    addMailing(mailing(10));
    frmHistory w;
    w.show();
    MessageCloser closer;
    button(w, "cmdRefreshRead")->click();
    EXPECT_EQ(closer.contents, QStringList{bVAR::hysTrackingNonConfigurato});
}

TEST_F(HistoryWindow, TheMessageCommandShowsTheStoredMessage)
{
    const qint64 id = addMailing(mailing(10));
    // 1572864 bytes is 1.5 × 1048576. The test checks only the start "a.pdf(1" and the end "50Mb)
    // ", so the decimal separator between them is left to the locale.
    platform::Database::exec(
        stats, QStringLiteral("INSERT INTO tb_invii_allegati (id_invio, nome, size) VALUES (?, 'a.pdf', ?)"),
        {id, 1572864});
    frmHistory w;
    w.show();
    QString subject, attachments;
    // The message dialog is closed with reject once its subject and attachment labels have been
    // read.
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        subject = d.findChild<QLabel*>(QStringLiteral("lblOggetto"))->text();
        attachments = d.findChild<QLabel*>(QStringLiteral("lblAllegati"))->text();
        d.reject();
    });
    w.Dks_CommandClick(QStringLiteral("cmdMessage"));
    EXPECT_EQ(subject, QStringLiteral("Offerta"));
    EXPECT_TRUE(attachments.startsWith(QStringLiteral("a.pdf(1")));
    EXPECT_TRUE(attachments.endsWith(QStringLiteral("50Mb) ")));
}

} // namespace
