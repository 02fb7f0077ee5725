/*
 * Covers the reader map and the printed reports. frmMaps loads a mailing's detail rows in
 * Form_Load, counts readers that have both coordinates and paints cells over the world map; the
 * test compares its picture pixel by pixel with the clean MapPainter::worldMap. ReportLayout
 * derives a layout name from kind and language and loads layouts from Report4.xml. MailingReport
 * builds a detailed (kind 0) or summary (kind 1) report and writes it as PDF. The PDF is read back
 * through the external pdftotext and pdfinfo programs, which must be installed.
 */
#include "HistoryFixture.h"

#include "main/history/ReportLayout.h"
#include "main/history/ui/MailingReport.h"
#include "main/history/ui/MapPainter.h"
#include "main/history/ui/frmMaps.h"
#include "main/language/bVAR.h"
#include "platform/Paths.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>

namespace {

class MapWindow : public HistoryFixture
{
};

TEST_F(MapWindow, DrawsTheCellsAndShowsTheTotals)
{
    const qint64 id = addMailing({});
    QList<Detail> rows;
    for (int i = 0; i < 120; ++i) // Milan: the yellow band
        rows.append({QStringLiteral("m%1@x.it").arg(i), false, {}, true, {}, 45.46, 9.19});
    rows.append({QStringLiteral("s@x.it"), false, {}, true, {}, -33.9, 151.2}); // Sydney
    // Latitude without longitude is not counted as located, so 120 + 1 Sydney = 121.
    rows.append({QStringLiteral("n@x.it"), false, {}, true, {}, 40.0, QVariant()});
    addDetails(id, rows);
    const QImage clean = MapPainter::worldMap();
    // Geometry below is built with the same 2000 by 864 size, so its cells line up with the
    // window's picture.
    ASSERT_EQ(clean.size(), QSize(2000, 864));
    frmMaps w;
    w.IdHistory = double(id);
    // Totals are set before Form_Load, which shows them; lblDestTot(1) is expected as 1500 in the
    // current locale's number format.
    w.nDestTotali = 1500;
    w.nDestInviati = 1400;
    w.nDestLetti = 121;
    w.Form_Load();
    EXPECT_EQ(w.valueText("lblDestGeo(0)"), bVAR::hysMessGeo);
    EXPECT_EQ(w.valueText("lblDestGeo(1)"), QStringLiteral("121"));
    EXPECT_EQ(w.valueText("lblDestTot(1)"), QLocale().toString(qint64(1500)));
    EXPECT_EQ(w.nDestGeoLocalizzati, 121);
    const ReaderMap::Geometry g(2000, 864);
    // cellRect takes longitude then latitude; the test expects cell (0, 50) to hold Milan at 9.19,
    // 45.46 and cell (150, -30) to hold Sydney at 151.2, -33.9. Each point is taken 3 pixels
    // inside the cell's top-left corner.
    const QRect milan = g.cellRect(0, 50);
    const QPoint corner = milan.topLeft() + QPoint(3, 3);
    EXPECT_NE(w.picture().pixel(corner), clean.pixel(corner));
    const QRect sydney = g.cellRect(150, -30);
    EXPECT_NE(w.picture().pixel(sydney.topLeft() + QPoint(3, 3)), clean.pixel(sydney.topLeft() + QPoint(3, 3)));
    // An empty cell stays clean.
    const QPoint pacific = g.cellRect(-150, 10).topLeft() + QPoint(3, 3);
    EXPECT_EQ(w.picture().pixel(pacific), clean.pixel(pacific));
    // The window width is expected to stay between 1200 and 2000 pixels.
    EXPECT_GE(w.width(), 1200);
    EXPECT_LE(w.width(), 2000);
}

// Mailing 42 has no detail file, so the total label stays empty and the picture equals the clean
// map, although nDestTotali is set.
TEST_F(MapWindow, AMissingDetailDatabaseDrawsNothingAndWritesNoValue)
{
    frmMaps w;
    w.IdHistory = 42;
    w.nDestTotali = 10;
    w.Form_Load();
    EXPECT_TRUE(w.valueText("lblDestTot(1)").isEmpty());
    EXPECT_EQ(w.picture(), MapPainter::worldMap());
}

struct NameCase
{
    const char* name;
    int kind;
    const char* language;
    const char* layout;
};

class ReportLayoutNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ReportLayoutNames, TheInterfaceLanguageNamesTheLayout)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(ReportLayout::layoutName(c.kind, QString::fromLatin1(c.language)), QString::fromLatin1(c.layout));
}

// ITA, ENG and ESP are appended to the kind's base name, while other languages such as RUS and CIN
// give the base name followed by a trailing space.
INSTANTIATE_TEST_SUITE_P(Table, ReportLayoutNames,
                         ::testing::Values(NameCase{"Italian", 0, "ITA", "Report Analitico ITA"},
                                           NameCase{"English", 1, "ENG", "Report Riepilogativo ENG"},
                                           NameCase{"Spanish", 0, "ESP", "Report Analitico ESP"},
                                           NameCase{"Russian", 0, "RUS", "Report Analitico "},
                                           NameCase{"Chinese", 1, "CIN", "Report Riepilogativo "}),
                         testsupport::CaseName());

// Report4.xml must sit in the program folder. Both kinds are looked up in ITA, ENG, ESP and the
// empty language. Each detailed layout must have a subreport as field 0 of section 1, and each
// summary a picture as field 0 of section 3.
TEST(ReportLayouts, TheShippedFileHoldsEveryLayout)
{
    ReportLayout::File file;
    QString error;
    ASSERT_TRUE(ReportLayout::load(platform::Paths::programFolder() + QStringLiteral("Report4.xml"), &file, &error))
        << error.toStdString();
    for (int kind : {0, 1}) {
        for (const char* lang : {"ITA", "ENG", "ESP", ""}) {
            const ReportLayout::Report* r = file.find(ReportLayout::layoutName(kind, QString::fromLatin1(lang)));
            ASSERT_NE(r, nullptr) << kind << lang;
            if (kind == 0) {
                ASSERT_NE(r->section(1), nullptr);
                ASSERT_NE(r->section(1)->field(0), nullptr);
                EXPECT_EQ(r->section(1)->field(0)->kind, QStringLiteral("subreport"));
            } else {
                ASSERT_NE(r->section(3), nullptr);
                ASSERT_NE(r->section(3)->field(0), nullptr);
                EXPECT_EQ(r->section(3)->field(0)->kind, QStringLiteral("picture"));
            }
        }
    }
}

TEST(ReportLayouts, ABrokenFileIsReportedWithItsLine)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/bad.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The Section element is never closed before </Report>, so the XML is malformed, and the error
    // must mention a line.
    f.write("<Reports>\n<Report name=\"x\">\n<Section index=\"1\">\n</Report>");
    f.close();
    ReportLayout::File file;
    QString error;
    EXPECT_FALSE(ReportLayout::load(path, &file, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("line"))) << error.toStdString();
}

class MailingReports : public HistoryFixture
{
protected:
    // -layout keeps the page layout and "-" sends the text to standard output; if the tool does
    // not run, the result is empty.
    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Reads the number after the six characters of "Pages:" in pdfinfo's output, or returns -1
    // when that line is absent or the tool did not run.
    static int pdfPages(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
};

TEST_F(MailingReports, TheDetailedReportListsEveryRecipientPageByPage)
{
    Mailing m;
    m.total = 100;
    m.sent = 97;
    m.failed = 3;
    m.subject = QStringLiteral("Saldi di primavera");
    const qint64 id = addMailing(m);
    QList<Detail> rows;
    // 100 recipients with numbers padded to three digits, so cliente000 and cliente099 mark both
    // ends; the first 3 are failed with an error text.
    for (int i = 0; i < 100; ++i)
        rows.append({QStringLiteral("cliente%1@x.it").arg(i, 3, 10, QLatin1Char('0')), i < 3,
                     i < 3 ? QStringLiteral("000 - Invalid Email") : QString()});
    addDetails(id, rows);
    QString error;
    auto report = MailingReport::build(0, id, QStringLiteral("ITA"), &error);
    ASSERT_TRUE(report) << error.toStdString();
    // Building the report is expected to place Report4.xml in PATH_FILEIMP.
    EXPECT_TRUE(QFile::exists(PostmireContext::instance().PATH_FILEIMP + QStringLiteral("Report4.xml")));
    const QString pdf = dir + QStringLiteral("/analitico.pdf");
    ASSERT_TRUE(report->writePdf(pdf, &error)) << error.toStdString();
    const int pages = report->pageCount();
    EXPECT_GT(pages, 2);
    EXPECT_EQ(pdfPages(pdf), pages);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Rapporto analitico dell'invio")));
    EXPECT_TRUE(text.contains(QStringLiteral("Saldi di primavera")));
    EXPECT_TRUE(text.contains(QStringLiteral("cliente000@x.it")));
    EXPECT_TRUE(text.contains(QStringLiteral("cliente099@x.it")));
    EXPECT_TRUE(text.contains(QStringLiteral("000 - Invalid Email")));
    // Checks both the first and the last page footer, "Pagina 1 di N" and "Pagina N di N".
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %1").arg(pages)));
    // Every recipient once.
    EXPECT_EQ(text.count(QStringLiteral("@x.it")), 100);
}

TEST_F(MailingReports, TheSummaryShowsTheFiguresAndTheReducedMap)
{
    Mailing m;
    m.total = 2500;
    m.sent = 2400;
    m.read = 321;
    const qint64 id = addMailing(m);
    addDetails(id, {{QStringLiteral("a@x.it"), false, {}, true, {}, 45.46, 9.19}});
    QString error;
    auto report = MailingReport::build(1, id, QStringLiteral("ENG"), &error);
    ASSERT_TRUE(report) << error.toStdString();
    const QImage bmp(PostmireContext::instance().PATH_FILEIMP + QStringLiteral("Report4.bmp"));
    // Building the summary is expected to write the reduced map to Report4.bmp in PATH_FILEIMP at
    // 700 by 302 pixels.
    EXPECT_EQ(bmp.size(), QSize(700, 302));
    const QString pdf = dir + QStringLiteral("/summary.pdf");
    ASSERT_TRUE(report->writePdf(pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mailing summary report")));
    // The English report formats 2400 with a comma thousands separator.
    EXPECT_TRUE(text.contains(QStringLiteral("2,400")));
    EXPECT_TRUE(text.contains(QStringLiteral("321")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

// Without a detail file the detailed report fails with a message naming the .mdb file, while the
// summary of the same mailing still builds.
TEST_F(MailingReports, ADetailedReportNeedsItsDetailDatabase)
{
    const qint64 id = addMailing({});
    QString error;
    EXPECT_FALSE(MailingReport::build(0, id, QStringLiteral("ITA"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral(".mdb"))) << error.toStdString();
    // The summary of the same mailing shows the clean map.
    error.clear();
    EXPECT_TRUE(MailingReport::build(1, id, QStringLiteral("ITA"), &error)) << error.toStdString();
}

} // namespace
