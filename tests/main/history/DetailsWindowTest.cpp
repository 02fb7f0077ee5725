/*
 * Checks frmInviaFailed, the window that lists one mailing's per-recipient details. It loads rows
 * for IdHistory when shown, takes its texts from WindowTexts at construction, hides some columns,
 * and enables Export CSV only when rows exist. It also copies refused addresses to the block list,
 * which is group −2, and exports through a file dialog. Geolocation runs against a local HTTP
 * fixture. While a geolocation pass runs, the window refuses to close. MessageCloser dismisses and
 * records message boxes, and onNextModal answers the next modal dialog.
 */
#include "HistoryWindowFixture.h"

#include "common/ui/TaskDialog.h"
#include "main/history/MailingDetailModel.h"
#include "main/history/ui/frmInviaFailed.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "platform/ServersIni.h"
#include "platform/TextFile.h"
#include "tests/common/MessageCloser.h"
#include "tests/common/ModalDriver.h"
#include "tests/fixtures/HttpFixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::MessageCloser;

class DetailsWindow : public HistoryWindowFixture
{
protected:
    // Shows the window for a mailing as the openers do (non-modal here).
    void open(frmInviaFailed& w, qint64 id)
    {
        // Hiding before setting IdHistory makes the next show() a fresh show. The tests reopen the
        // same window on other mailings this way and expect the list to follow.
        w.hide();
        w.IdHistory = id;
        w.show();
    }
    QStringList shownEmails(frmInviaFailed& w)
    {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            out << w.grid()->model()->index(r, MailingDetailModel::Email).data().toString();
        return out;
    }
};

TEST_F(DetailsWindow, ShowsOnlyThatMailingsRowsAndNothingForAMissingDatabase)
{
    const qint64 a = addMailing({});
    const qint64 b = addMailing({});
    const qint64 missing = addMailing({});
    addDetails(a,
               {{QStringLiteral("a1@x.it")}, {QStringLiteral("a2@x.it"), true, QStringLiteral("000 - Invalid Email")}});
    addDetails(b, {{QStringLiteral("b1@x.it")}});
    // The texts are assigned before the window is constructed and cleared right after, so only
    // construction can have picked them up. The title, never assigned, keeps " Details". Of the
    // headers checked, only the Errore header takes the assigned "Outcome"; Email and Country name
    // keep their built-in texts.
    WindowTexts::assign(QStringLiteral("frmInviaFailed.lbltitle.Caption"), QStringLiteral("Send details"));
    WindowTexts::assign(QStringLiteral("frmInviaFailed.GRD_LANG.TextMatrix(0, 5)"), QStringLiteral("Outcome"));
    frmInviaFailed w;
    WindowTexts::clear();
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" Details"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Send details"));
    EXPECT_FALSE(button(w, "cmdExport")->isEnabled());
    open(w, a);
    EXPECT_EQ(shownEmails(w), (QStringList{QStringLiteral("a1@x.it"), QStringLiteral("a2@x.it")}));
    EXPECT_EQ(w.grid()->model()->index(1, MailingDetailModel::Fallita).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(w.grid()->model()->index(1, MailingDetailModel::Errore).data().toString(),
              QStringLiteral("000 - Invalid Email"));
    EXPECT_EQ(w.grid()->model()->headerData(MailingDetailModel::Email, Qt::Horizontal).toString(),
              QStringLiteral("Email"));
    EXPECT_EQ(w.grid()->model()->headerData(MailingDetailModel::Errore, Qt::Horizontal).toString(),
              QStringLiteral("Outcome"));
    EXPECT_EQ(w.grid()->model()->headerData(MailingDetailModel::CountryName, Qt::Horizontal).toString(),
              QStringLiteral("Country name"));
    // Columns 0, 1, 2 and 9 are expected hidden.
    for (int hidden : {0, 1, 2, 9})
        EXPECT_TRUE(w.grid()->isColumnHidden(hidden)) << hidden;
    EXPECT_TRUE(button(w, "cmdExport")->isEnabled());
    open(w, b);
    EXPECT_EQ(shownEmails(w), QStringList{QStringLiteral("b1@x.it")});
    // A missing detail database right after another mailing: an empty list.
    open(w, missing);
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(button(w, "cmdExport")->isEnabled());
    EXPECT_EQ(button(w, "cmdExport")->text(), QStringLiteral("Export CSV"));
}

TEST_F(DetailsWindow, CopiesTheRefusedAddressesToTheBlockListAndShowsIt)
{
    const qint64 id = addMailing({});
    // Two rows are marked failed, but only the "4 - Recipient non-existant" one is expected in
    // group −2. The authentication failure ("6 - 535 …") is not copied, which is why the group
    // count is exactly 1.
    addDetails(
        id, {{QStringLiteral("bad@x.it"), true, QStringLiteral("4 - Recipient non-existant <bad@x.it>: 550 5.1.1 no")},
             {QStringLiteral("pw@x.it"), true, QStringLiteral("6 - 535 Authentication failed")},
             {QStringLiteral("ok@x.it")}});
    frmInviaFailed w;
    int opened = 0;
    // The block-list opener is replaced with a counter, so the test can check that the list is
    // shown exactly once after copying.
    w.setBlockListOpener([&] { ++opened; });
    open(w, id);
    MessageCloser closer;
    button(w, "cmdSpostaInBlockList")->click();
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2")), 1);
    EXPECT_EQ(listCount(QStringLiteral("id_grp = -2 AND email = 'bad@x.it'")), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneEseguita});
    for (const char* b : {"cmdGeolocalizza", "cmdSpostaInBlockList", "cmdAnnulla"})
        EXPECT_TRUE(button(w, b)->isEnabled()) << b;
}

TEST_F(DetailsWindow, ExportsEveryRowToTheChosenFile)
{
    const qint64 id = addMailing({});
    QList<Detail> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(Detail(QStringLiteral("r%1@x.it").arg(i)));
    addDetails(id, rows);
    frmInviaFailed w;
    open(w, id);
    const QString path = dir + QStringLiteral("/dettaglio.csv");
    // The dialog title is checked and a file is chosen. accept is then invoked through the
    // meta-object, as a user confirming would.
    testsupport::onNextModal<QFileDialog>([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export CSV"));
        d.selectFile(path);
        QMetaObject::invokeMethod(&d, "accept");
    });
    MessageCloser closer;
    button(w, "cmdExport")->click();
    EXPECT_EQ(closer.contents, QStringList{bVAR::ElaborazioneEseguita});
    const QStringList lines = platform::TextFile::splitLines(platform::TextFile::read(path).text);
    ASSERT_EQ(lines.size(), 300);
    EXPECT_TRUE(lines.at(299).contains(QStringLiteral(";r299@x.it;")));
}

TEST_F(DetailsWindow, LocatesTheReadersAndShowsTheirPlaces)
{
    testsupport::HttpFixture http;
    http.answer(QStringLiteral("/xml/10.0.0.1"),
                testsupport::HttpAnswer::ok("<r><country_code>US</country_code><country_name>United States"
                                            "</country_name><region>MO</region><region_name>Missouri</region_name>"
                                            "<city>St. Louis</city><postal_code>63101</postal_code><latitude>38.6"
                                            "</latitude><longitude>-90.2</longitude></r>"));
    const qint64 id = addMailing({});
    addDetails(id,
               {{QStringLiteral("a@x.it"), false, {}, true, QStringLiteral("10.0.0.1")}, {QStringLiteral("b@x.it")}});
    frmInviaFailed w;
    open(w, id);
    MessageCloser closer;
    // With no Geolocation host set, the click only shows the not-configured message; the fixture
    // records zero requests.
    button(w, "cmdGeolocalizza")->click(); // not configured yet
    EXPECT_EQ(closer.contents, QStringList{bVAR::hysGeoNonConfigurato});
    EXPECT_EQ(http.requestCount(), 0);

    platform::ServersIni::setHost(QStringLiteral("Geolocation"), http.baseUrl());
    bool closable = true, visible = false;
    // The next request gets an empty body after 400 ms. The timer fires at 100 ms, while the click
    // is still waiting on that answer. It records isClosable, tries to close and records
    // visibility. So the checks after the click see a window that refused both during the pass and
    // allows closing once the pass ends.
    http.answerOnce(QStringLiteral("/xml/10.0.0.1"), testsupport::HttpAnswer::delayed(400, QByteArray()));
    QTimer::singleShot(100, &w, [&] {
        closable = w.isClosable();
        w.close();
        visible = w.isVisible();
    });
    button(w, "cmdGeolocalizza")->click();
    EXPECT_FALSE(closable);
    EXPECT_TRUE(visible); // the close box waits for the pass
    EXPECT_TRUE(w.isClosable());
    // The delayed answer was empty: the row waits for the next pass.
    EXPECT_TRUE(w.grid()->model()->index(0, MailingDetailModel::City).data().toString().isEmpty());

    button(w, "cmdGeolocalizza")->click();
    EXPECT_EQ(w.grid()->model()->index(0, MailingDetailModel::City).data().toString(), QStringLiteral("St. Louis"));
    EXPECT_EQ(w.model()->valueAt(0, MailingDetailModel::Lng).toDouble(), -90.2);
    // The second recipient was given no IP, so its city stays empty.
    EXPECT_TRUE(w.grid()->model()->index(1, MailingDetailModel::City).data().toString().isEmpty());
    for (const char* b : {"cmdGeolocalizza", "cmdSpostaInBlockList", "cmdAnnulla"})
        EXPECT_TRUE(button(w, b)->isEnabled()) << b;
    w.close();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
