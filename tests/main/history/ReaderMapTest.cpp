#include "HistoryFixture.h"

#include "main/history/ReaderMap.h"
#include "tests/support/CaseName.h"

namespace {

struct CellCase
{
    const char* name;
    double lng, ltd;
    qint64 west, north;
};

class MapCells : public HistoryFixture, public ::testing::WithParamInterface<CellCase>
{
};

// The query and cellOf agree on every case.
TEST_P(MapCells, APositionFallsIntoItsCell)
{
    const CellCase& c = GetParam();
    const ReaderMap::Cell cell = ReaderMap::cellOf(c.lng, c.ltd);
    EXPECT_EQ(cell.west, c.west);
    EXPECT_EQ(cell.north, c.north);
    const qint64 id = addMailing({});
    addDetails(id, {{QStringLiteral("a@x.it"), false, {}, true, {}, c.ltd, c.lng}});
    const QString conn = QStringLiteral("cells");
    QList<ReaderMap::Cell> cells;
    {
        const QSqlDatabase d = platform::Database::openExisting(detailPath(id), conn);
        cells = ReaderMap::cells(d);
    }
    platform::Database::close(conn);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells.first().west, c.west);
    EXPECT_EQ(cells.first().north, c.north);
    EXPECT_EQ(cells.first().count, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, MapCells,
                         ::testing::Values(CellCase{"Milan", 9.2, 45.3, 0, 50},
                                           CellCase{"InsideACell", 45.3, 9.2, 40, 10},
                                           CellCase{"ExactMultiplesCloseTheirCell", 20, 40, 10, 40},
                                           CellCase{"JustWestOfGreenwich", -0.5, 51.5, -10, 60},
                                           CellCase{"NegativeBoth", -43.2, -22.9, -50, -20},
                                           CellCase{"NegativeExactMultiples", -70, -30, -80, -30},
                                           CellCase{"Zero", 0, 0, -10, 0}, CellCase{"DateLineEast", 180, 89.9, 170, 90},
                                           CellCase{"DateLineWest", -179.9, -59.9, -180, -50}),
                         testsupport::CaseName());

TEST_F(HistoryFixture, MapCountsOnlyReadsWithBothCoordinates)
{
    const qint64 id = addMailing({});
    addDetails(id, {
                       {QStringLiteral("a@x.it"), false, {}, true, {}, 45.3, 9.2},
                       {QStringLiteral("b@x.it"), false, {}, true, {}, 45.9, 9.9},
                       {QStringLiteral("c@x.it"), false, {}, true, {}, 45.0, QVariant()}, // no longitude
                       {QStringLiteral("d@x.it"), false, {}, true, {}, QVariant(), 9.0},  // no latitude
                       {QStringLiteral("e@x.it"), false, {}, true, {}, -75.0, 10.0},      // below the picture
                       {QStringLiteral("f@x.it"), false, {}, false, {}, QVariant(), QVariant()},
                   });
    const QString conn = QStringLiteral("cells");
    QList<ReaderMap::Cell> cells;
    {
        const QSqlDatabase d = platform::Database::openExisting(detailPath(id), conn);
        cells = ReaderMap::cells(d);
    }
    platform::Database::close(conn);
    EXPECT_EQ(ReaderMap::located(cells), 3);
    ASSERT_EQ(cells.size(), 2);
}

struct BandCase
{
    const char* name;
    double count;
    ReaderMap::Swatch swatch;
    int opacity;
    int red, green, blue;
    const char* text;
};

class MapBands : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(MapBands, ACountTakesItsBand)
{
    const BandCase& c = GetParam();
    const ReaderMap::Band b = ReaderMap::band(c.count);
    EXPECT_EQ(b.swatch, c.swatch);
    EXPECT_EQ(b.opacity, c.opacity);
    EXPECT_EQ(b.red, c.red);
    EXPECT_EQ(b.green, c.green);
    EXPECT_EQ(b.blue, c.blue);
    EXPECT_EQ(b.text, QString::fromLatin1(c.text));
}

using S = ReaderMap::Swatch;
INSTANTIATE_TEST_SUITE_P(Table, MapBands,
                         ::testing::Values(BandCase{"C1", 1, S::Green, 100, 0, 60, 0, "1"},
                                           BandCase{"C49", 49, S::Green, 100, 0, 60, 0, "49"},
                                           BandCase{"C50", 50, S::Green, 160, 128, 60, 0, "50"},
                                           BandCase{"C99", 99, S::Green, 160, 128, 60, 0, "99"},
                                           BandCase{"C100", 100, S::Yellow, 100, 80, 80, 0, "100"},
                                           BandCase{"C499", 499, S::Yellow, 100, 80, 80, 0, "499"},
                                           BandCase{"C500", 500, S::Yellow, 160, 200, 80, 0, "500"},
                                           BandCase{"C999", 999, S::Yellow, 160, 200, 80, 0, "999"},
                                           BandCase{"C1000", 1000, S::Red, 100, 30, 30, 30, "1K"},
                                           BandCase{"C999999", 999999, S::Red, 100, 30, 30, 30, "999K"},
                                           BandCase{"C1500000", 1500000, S::Red, 160, 255, 240, 0, "1M"},
                                           BandCase{"C2000000000", 2e9, S::Black, 128, 255, 240, 0, "2G"}),
                         testsupport::CaseName());

struct GeometryCase
{
    const char* name;
    int width, height;
    double west, north;
    int left, top, w, h;
};

class MapGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(MapGeometry, CellsLandOnThePicture)
{
    const GeometryCase& c = GetParam();
    const QRect r = ReaderMap::Geometry(c.width, c.height).cellRect(c.west, c.north);
    EXPECT_EQ(r, QRect(c.left, c.top, c.w, c.h));
}

// 2000 x 864: kx = 5.5556, ky = 5.76; the summary's 700 x 302: kx = 1.9444, ky = 2.0133.
INSTANTIATE_TEST_SUITE_P(Table, MapGeometry,
                         ::testing::Values(GeometryCase{"TopLeft", 2000, 864, -180, 90, 0, 0, 56, 58},
                                           GeometryCase{"Greenwich", 2000, 864, 0, 0, 1000, 518, 56, 58},
                                           GeometryCase{"SouthWest", 2000, 864, -50, -20, 722, 634, 56, 58},
                                           GeometryCase{"BottomEdge", 2000, 864, 170, -60, 1944, 864, 56, 58},
                                           GeometryCase{"Summary", 700, 302, 0, 50, 350, 81, 19, 20}),
                         testsupport::CaseName());

} // namespace
