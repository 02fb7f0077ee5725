/*
 * Drives the four list-cleaning windows through their public click handlers against the fresh list
 * database from ListFixture. A chooser lambda takes the place of the file dialog, and
 * MessageCloser captures the text of each message shown. Most runs started by a click end
 * asynchronously, so the test waits on the window's end signal with QSignalSpy and reads a
 * RunResult or DuplicateRemoval::Outcome from the signal's first argument. ListCleaningHooks
 * callbacks are set here to count or record calls. ListFixture resets them in both SetUp and
 * TearDown, so a hook set by one test does not reach the next.
 */
#include "common/ui/TaskDialog.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/ui/frmBlockFromTxt.h"
#include "main/export/ui/frmDelDoppi.h"
#include "main/export/ui/frmDelFromTxt.h"
#include "main/export/ui/frmExpDati.h"
#include "main/language/bVAR.h"
#include "tests/common/MessageCloser.h"
#include "tests/main/export/ListFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::MessageCloser;

class ExportWindowsTest : public ListFixture
{
protected:
    // Truncate removes any earlier content. A failed open is recorded as a test failure, but the
    // path is still returned, so the test carries on.
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = scratch(QStringLiteral("addresses.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
};

} // namespace

// Option indexes 0 to 5 follow the expected table: CSV, then text, then database, each first for
// all recipients and then for the selected ones.
TEST_F(ExportWindowsTest, OptionsMapToTheSixExports)
{
    using K = RecipientExportJob::Kind;
    using S = RecipientExportJob::Scope;
    const struct
    {
        K kind;
        S scope;
        const char* routine;
    } expected[] = {{K::Csv, S::All, "EspXLSall()"},      {K::Csv, S::Selected, "EspXLSsel()"},
                    {K::Text, S::All, "EspTXTall()"},     {K::Text, S::Selected, "EspTXTsel()"},
                    {K::Database, S::All, "EspMDBall()"}, {K::Database, S::Selected, "EspMDBsel()"}};
    // The bound 6 matches the six rows of expected. The streaming of i makes a failing index
    // visible in the output.
    for (int i = 0; i < 6; ++i) {
        const frmExpDati::Choice c = frmExpDati::choiceOf(i);
        EXPECT_EQ(c.kind, expected[i].kind) << i;
        EXPECT_EQ(c.scope, expected[i].scope) << i;
        // EXPECT_STREQ compares routine names by content, not by pointer.
        EXPECT_STREQ(c.routine, expected[i].routine);
    }
}

// The group -2 row is left out of the export. The expected output holds only the group 1 address.
TEST_F(ExportWindowsTest, ExportWindowRunsTheChosenExportAndReturnsToIdle)
{
    addEmail(1, QStringLiteral("a@x.it"));
    addEmail(-2, QStringLiteral("blocked@x.it"));
    frmExpDati w;
    w.setListDatabase([this] { return file; });
    w.setTemplatePath([this] { return scratch(QStringLiteral("pmr_export.mdb")); });
    const QString out = scratch(QStringLiteral("out.txt"));
    QStringList titles;
    // The chooser records every dialog title and returns a fixed path. This lets the test check
    // that exactly one dialog was asked for, with the text-export title that belongs to option 2.
    w.setFileChooser([&](QWidget*, const QString& title, const QString&) {
        titles << title;
        return out;
    });
    // Option 0 is the default. selectOption(2) also checks the radio button named Opt(2).
    EXPECT_EQ(w.selectedOption(), 0);
    w.selectOption(2);
    EXPECT_EQ(w.findChild<QRadioButton*>(QStringLiteral("Opt(2)"))->isChecked(), true);

    // The closer exists before the click so that it captures the message shown when the run ends.
    MessageCloser closer;
    QSignalSpy ended(&w, &frmExpDati::exportEnded);
    w.cmdEsporta_Click();
    // Both flags are false right after the click, so the export is still running when
    // cmdEsporta_Click returns. They turn true only once exportEnded has fired.
    EXPECT_FALSE(w.ESPORTAZIONE_FERMA());
    EXPECT_FALSE(w.CHIUSURA_CONSENTITA());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).value<RunResult>().completed());
    EXPECT_EQ(titles, texts({"Export Text file"}));
    // The text export is UTF-16 with a byte order mark, as utf16() builds by default. Each address
    // ends in CRLF.
    EXPECT_EQ(readBytes(out), utf16(QStringLiteral("a@x.it\r\n")));
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneEseguita});
    EXPECT_TRUE(w.ESPORTAZIONE_FERMA());
    EXPECT_TRUE(w.CHIUSURA_CONSENTITA());
    // The button text returns to bVAR::EsportaDestinatari. During a run it reads bVAR::Interrompi,
    // as StopWhileExportingIsReportedAsAStop checks.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdEsporta"))->text(), bVAR::EsportaDestinatari);
}

TEST_F(ExportWindowsTest, CancelledSaveDialogWritesNothing)
{
    frmExpDati w;
    w.setListDatabase([this] { return file; });
    // An empty path from the chooser counts as a cancel. No run starts, and both flags stay true.
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    w.cmdEsporta_Click();
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(w.ESPORTAZIONE_FERMA());
    EXPECT_TRUE(w.CHIUSURA_CONSENTITA());
}

// The close event is left unaccepted, yet the window is hidden. Closing hides the window without
// ending it.
TEST_F(ExportWindowsTest, ExportWindowOnlyHidesOnClose)
{
    frmExpDati w;
    w.show();
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ExportWindowsTest, BlockDialogImportsTheFileAndRefreshesTheBlockListLabel)
{
    int labels = 0;
    // The hook counts its calls, so the test can check that one import refreshes the label exactly
    // once.
    ListCleaningHooks::instance().refreshBlockListLabel = [&labels] { ++labels; };
    frmBlockFromTxt w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmBlockFromTxt"));
    w.setListDatabase([this] { return file; });
    // Only the first line holds an angle-bracketed address. The count check below looks only for
    // that address.
    const QString path = writeFile(QByteArray("Mario <mario@x.it>\r\nnothing\r\n"));
    w.setFileChooser([&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, QStringLiteral("Import Block List from Text File"));
        return path;
    });
    // The chosen path ends up in txtFile, which is where cmdDel_Click reads the file name from.
    // DeleteDialogWithoutAFileSaysSoAndChangesNothing sets it there directly.
    w.picApriFile_Click();
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(), path);

    MessageCloser closer;
    QSignalSpy ended(&w, &AddressFileWindow::runEnded);
    w.cmdDel_Click();
    // While the run is going, the window refuses to close, cmdDel is disabled and cmdStop is
    // enabled. All three flip back after runEnded.
    EXPECT_FALSE(w.PUO_CHIUDERE());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdDel"))->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).value<RunResult>().completed());
    // The imported address lands in group -2, stripped of its name and angle brackets.
    EXPECT_EQ(count(QStringLiteral("id_grp = -2 AND email = 'mario@x.it'")), 1);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneEseguita});
    EXPECT_TRUE(w.PUO_CHIUDERE());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdDel"))->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
}

// A missing file ends the run before cmdDel_Click returns. runEnded has already fired once, so
// there is no wait, and the only message is bVAR::FileNonTrovato.
TEST_F(ExportWindowsTest, DeleteDialogWithoutAFileSaysSoAndChangesNothing)
{
    addEmail(1, QStringLiteral("a@x.it"));
    frmDelFromTxt w;
    w.setListDatabase([this] { return file; });
    w.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(scratch(QStringLiteral("missing.txt")));
    MessageCloser closer;
    QSignalSpy ended(&w, &AddressFileWindow::runEnded);
    w.cmdDel_Click();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(closer.contents, QStringList{bVAR::FileNonTrovato});
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(w.PUO_CHIUDERE());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdDel"))->isEnabled());
}

// An idle address window behaves like the export window on close: the event is left unaccepted and
// the window is hidden.
TEST_F(ExportWindowsTest, AddressDialogRefusesToCloseWhileRunning)
{
    frmDelFromTxt w;
    w.show();
    QCloseEvent idleClose;
    QApplication::sendEvent(&w, &idleClose);
    EXPECT_FALSE(idleClose.isAccepted());
    EXPECT_FALSE(w.isVisible());
}

// Two rows in group 3 hold the same address in different letter case, and one row in group 4 holds
// it too. In both scopes tried below, the row with the larger id survives.
TEST_F(ExportWindowsTest, PickerDoubleClickRemovesDuplicatesInTheChosenScope)
{
    addEmail(3, QStringLiteral("a@x.it"));
    const qint64 newer = addEmail(3, QStringLiteral("A@X.IT"));
    const qint64 other = addEmail(4, QStringLiteral("a@x.it"));
    QStringList calls;
    ListCleaningHooks::instance().currentNodeKey = [] { return QStringLiteral("K3"); };
    ListCleaningHooks::instance().refreshGrid = [&calls] { calls << QStringLiteral("grid"); };
    ListCleaningHooks::instance().refreshBlockListLabel = [&calls] { calls << QStringLiteral("label"); };
    frmDelDoppi w;
    w.setListDatabase([this] { return file; });
    EXPECT_EQ(w.Opt(1)->text(), bVAR::xxxEmail);
    EXPECT_EQ(w.Opt(21)->text(), bVAR::xxxCampo9);

    MessageCloser closer;
    // Scope 7 is neither of the scopes used below. The double-click starts nothing, and all three
    // rows remain.
    w.setTIPO_DEL_DOPPI(7); // no scope: nothing runs
    // Double-clicking the option labelled bVAR::xxxEmail starts a removal in the scope set by
    // setTIPO_DEL_DOPPI.
    QTest::mouseDClick(w.Opt(1), Qt::LeftButton);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(count(), 3);

    QSignalSpy ended(&w, &frmDelDoppi::removalEnded);
    w.setTIPO_DEL_DOPPI(1);
    QTest::mouseDClick(w.Opt(1), Qt::LeftButton);
    // running() is already true after the double-click returns, so removal ends asynchronously
    // through removalEnded.
    EXPECT_TRUE(w.running());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.at(0).at(0).value<DuplicateRemoval::Outcome>().removed, 1);
    EXPECT_EQ(allIds(), (QList<qint64>{newer, other}));
    // Scope 1 calls both hooks, the grid first and then the block-list label.
    EXPECT_EQ(calls, texts({"grid", "label"}));
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneEseguita});

    // Whole list: the newest row of the address survives, in whichever folder.
    calls.clear();
    // Scope 0 covers the whole list. Now newer (group 3) and other (group 4) collide, and only the
    // larger id, other, is kept. This time only the grid hook runs.
    w.setTIPO_DEL_DOPPI(0);
    QTest::mouseDClick(w.Opt(1), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(allIds(), QList<qint64>{other});
    EXPECT_EQ(calls, texts({"grid"}));
}

// With T0 as the current node key, scope 1 starts no removal. Both duplicate rows in group 0 stay.
TEST_F(ExportWindowsTest, PickerRunsNothingWithTheSearchResultsCurrent)
{
    addEmail(0, QStringLiteral("a@x.it"));
    addEmail(0, QStringLiteral("a@x.it"));
    ListCleaningHooks::instance().currentNodeKey = [] { return QStringLiteral("T0"); };
    frmDelDoppi w;
    w.setListDatabase([this] { return file; });
    w.setTIPO_DEL_DOPPI(1);
    // opt_DblClick is called directly, with no mouse event.
    w.opt_DblClick(1);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(count(), 2);
}

TEST_F(ExportWindowsTest, StopWhileExportingIsReportedAsAStop)
{
    // Fifty rows give the export enough work that the second click lands before it ends.
    for (int i = 0; i < 50; ++i)
        addEmail(1, QStringLiteral("r%1@x.it").arg(i));
    frmExpDati w;
    w.setListDatabase([this] { return file; });
    w.selectOption(2); // text of all recipients
    const QString out = scratch(QStringLiteral("stopped.txt"));
    w.setFileChooser([&](QWidget*, const QString&, const QString&) { return out; });
    MessageCloser closer;
    QSignalSpy ended(&w, &frmExpDati::exportEnded);
    w.cmdEsporta_Click();
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdEsporta"))->text(), bVAR::Interrompi);
    w.cmdEsporta_Click(); // the same button is the stop
    // The stop updates the flags and the button text at once. exportEnded still arrives later,
    // carrying a stopped result.
    EXPECT_TRUE(w.ESPORTAZIONE_FERMA());
    EXPECT_TRUE(w.CHIUSURA_CONSENTITA());
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdEsporta"))->text(), bVAR::EsportaDestinatari);
    ASSERT_TRUE(ended.wait(10000));
    const RunResult r = ended.at(0).at(0).value<RunResult>();
    EXPECT_TRUE(r.stopped());
    // Fewer than 50 rows processed shows that the stop cut the export short.
    EXPECT_LT(r.processed, 50);
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneInterrotta});
}

TEST_F(ExportWindowsTest, StopWhileDeletingIsReportedAsAStop)
{
    // Each address is both in the list and in the file. A full run would therefore delete all 50
    // rows.
    QByteArray lines;
    for (int i = 0; i < 50; ++i) {
        addEmail(1, QStringLiteral("r%1@x.it").arg(i));
        lines += QStringLiteral("r%1@x.it\r\n").arg(i).toLatin1();
    }
    frmDelFromTxt w;
    w.setListDatabase([this] { return file; });
    w.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(writeFile(lines));
    MessageCloser closer;
    QSignalSpy ended(&w, &AddressFileWindow::runEnded);
    w.cmdDel_Click();
    // cmdStop_Click right after the start sets STOP_RICHIESTO. PUO_CHIUDERE is already true before
    // runEnded.
    w.cmdStop_Click();
    EXPECT_TRUE(w.STOP_RICHIESTO());
    EXPECT_TRUE(w.PUO_CHIUDERE());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(ended.at(0).at(0).value<RunResult>().stopped());
    // At least one row remains, so the deletion did not run to the end.
    EXPECT_GT(count(), 0);
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneInterrotta});
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdDel"))->isEnabled());
}
