#pragma once

#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>

// The map of readers: reads per 10-degree cell of a mailing's detail
// database, and where each cell lies on an equirectangular world picture
// (longitude -180..180 left to right, latitude 90 N..60 S top to bottom).
namespace ReaderMap {

struct Cell
{
    qint64 west = 0;  // west edge (longitude); an exact multiple of 10 is the east edge of its cell
    qint64 north = 0; // north edge (latitude); an exact multiple of 10 is the north edge of its cell
    qint64 count = 0; // reads with both coordinates
};

// The cells of the rows that carry a latitude; rows without a longitude
// count nothing. Throws platform::DatabaseError.
QList<Cell> cells(const QSqlDatabase& detail);
// The sum of the cells' counts: the located reads.
qint64 located(const QList<Cell>& cells);

// The cell of one position (the same rule as the query).
Cell cellOf(double longitude, double latitude);

// Pixels of a picture W x H: kx = W / 360, ky = H / 150, kept in single
// precision; every pixel value is rounded to the nearest whole number, ties
// to even.
class Geometry
{
public:
    Geometry(int width, int height);
    QRect cellRect(double west, double north) const;
    int x(double longitude) const;
    int y(double latitude) const;

private:
    float m_kx, m_ky, m_kx180, m_ky90;
};

// How a count is drawn.
enum class Swatch { Green, Yellow, Red, Black };
struct Band
{
    Swatch swatch = Swatch::Green;
    int opacity = 0; // 0-255
    int red = 0, green = 0, blue = 0;
    QString text; // "7", "1K", "12M", "2G"
};
Band band(double count);

} // namespace ReaderMap
