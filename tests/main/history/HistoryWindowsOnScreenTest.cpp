/*
 * Opens each history window (the history list, the details grid, the map and the report) over a
 * mailing with two detail rows. testsupport::shownWindowFaults then checks the listed child
 * widgets by object name. Any fault text fails the test, and describeFaults turns the faults into
 * the failure message. The details window is given IdHistory before show. The map window is given
 * IdHistory and has Form_Load called before show. The report window is built from a MailingReport
 * made first.
 */
#include "HistoryFixture.h"

#include "main/history/ui/MailingReport.h"
#include "main/history/ui/MailingReportView.h"
#include "main/history/ui/frmHistory.h"
#include "main/history/ui/frmInviaFailed.h"
#include "main/history/ui/frmMaps.h"
#include "tests/support/ShownWindow.h"

#include <QLabel>

namespace {

// The history windows show their parts inside themselves.
class HistoryWindowsOnScreen : public HistoryFixture
{
protected:
    qint64 mailingWithDetails()
    {
        Mailing m;
        m.total = 3;
        m.sent = 3;
        const qint64 id = addMailing(m);
        addDetails(id, {{QStringLiteral("a@x.it"), false, {}, true, {}, 45.4, 9.2}, {QStringLiteral("b@x.it")}});
        return id;
    }
};

TEST_F(HistoryWindowsOnScreen, HistoryWindow)
{
    mailingWithDetails();
    frmHistory w;
    w.show();
    const QStringList faults = testsupport::shownWindowFaults(
        &w, {QStringLiteral("rctUP"), QStringLiteral("lblTitolo"), QStringLiteral("Grd"), QStringLiteral("PicChart"),
             QStringLiteral("prgInviati"), QStringLiteral("lblTotali"), QStringLiteral("lblMb"),
             QStringLiteral("lblKbPerSec"), QStringLiteral("Prg"), QStringLiteral("cmdRefreshRead"),
             QStringLiteral("cmdDelAll"), QStringLiteral("cmdSelDesel")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

TEST_F(HistoryWindowsOnScreen, DetailsWindow)
{
    const qint64 id = mailingWithDetails();
    frmInviaFailed w;
    w.IdHistory = id;
    w.show();
    const QStringList faults =
        testsupport::shownWindowFaults(&w, {QStringLiteral("rctUP"), QStringLiteral("lblTitle"), QStringLiteral("Grd"),
                                            QStringLiteral("cmdGeolocalizza"), QStringLiteral("cmdSpostaInBlockList"),
                                            QStringLiteral("cmdExport"), QStringLiteral("cmdAnnulla")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

TEST_F(HistoryWindowsOnScreen, MapWindow)
{
    const qint64 id = mailingWithDetails();
    frmMaps w;
    // IdHistory is a double on this window, hence the conversion.
    w.IdHistory = double(id);
    w.Form_Load();
    w.show();
    const QStringList faults =
        testsupport::shownWindowFaults(&w, {QStringLiteral("picMaps"), QStringLiteral("picIcon"),
                                            QStringLiteral("rctDest"), QStringLiteral("lblDestGeo(1)")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

TEST_F(HistoryWindowsOnScreen, ReportWindow)
{
    const qint64 id = mailingWithDetails();
    QString error;
    // Kind 0 in ENG; on failure build's result tests false and error holds the reason, which the
    // assertion prints.
    auto report = MailingReport::build(0, id, QStringLiteral("ENG"), &error);
    ASSERT_TRUE(report) << error.toStdString();
    frmReport w(std::move(report));
    w.show();
    const QStringList faults = testsupport::shownWindowFaults(
        &w, {QStringLiteral("tbrReport"), QStringLiteral("PRT"), QStringLiteral("picPage")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
    // The two-row detailed report fits on one page, shown as "1 / 1".
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("1 / 1"));
}

} // namespace
