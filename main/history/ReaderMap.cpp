/*
 * Counts located reads per 10-degree cell and maps cells and positions to pixels of a world
 * picture. cells() runs the map query on the detail database and buckets each row with cellOf();
 * located() sums the buckets. Geometry turns cell edges into pixel rectangles, and band() picks a
 * colour and short label for a count.
 */
#include "main/history/ReaderMap.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"

#include <QMap>

#include <cmath>

namespace ReaderMap {

QList<Cell> cells(const QSqlDatabase& detail)
{
    // Keyed by (west, north) so the cells come out in a steady order.
    QMap<std::pair<qint64, qint64>, qint64> counts;
    QSqlQuery q = platform::Database::exec(detail, HistoryQueries::MapPositions);
    while (q.next()) {
        // Column 0 is taken as the longitude and column 1 as the latitude.
        const Cell c = cellOf(q.value(0).toDouble(), q.value(1).toDouble());
        ++counts[{c.west, c.north}];
    }
    QList<Cell> out;
    out.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({it.key().first, it.key().second, it.value()});
    return out;
}

qint64 located(const QList<Cell>& cells)
{
    qint64 n = 0;
    for (const Cell& c : cells)
        n += c.count;
    return n;
}

Cell cellOf(double longitude, double latitude)
{
    // E.g. longitude 12.5 gives ceil(1.25) = 2 and west 10, latitude 45.3 gives ceil(4.53) = 5 and
    // north 50; longitude 10 exactly gives west 0, the cell whose east edge it is.
    return {qint64(10 * std::ceil(longitude / 10.0) - 10), qint64(10 * std::ceil(latitude / 10.0)), 1};
}

Geometry::Geometry(int width, int height)
{
    m_kx = float(width) / 360.0f;
    m_ky = float(height) / 150.0f;
    m_kx180 = m_kx * 180.0f;
    // Offsets of the left edge (-180) and the top edge (90 N): for a 720 x 300 picture kx and ky
    // are 2, so x(-180) is 0 and y(-60) is 180 + 120 = 300.
    m_ky90 = m_ky * 90.0f;
}

int Geometry::x(double longitude) const
{
    return int(std::lrint(m_kx * float(longitude) + m_kx180));
}

int Geometry::y(double latitude) const
{
    return int(std::lrint(m_ky90 - m_ky * float(latitude)));
}

QRect Geometry::cellRect(double west, double north) const
{
    return QRect(x(west), y(north), int(std::lrint(m_kx * 10.0f)), int(std::lrint(m_ky * 10.0f)));
}

Band band(double count)
{
    Band b;
    auto whole = [](double v) { return QString::number(qint64(std::floor(v))); };
    if (count < 50) {
        b = {Swatch::Green, 100, 0, 60, 0, whole(count)};
    } else if (count < 100) {
        b = {Swatch::Green, 160, 128, 60, 0, whole(count)};
    } else if (count < 500) {
        b = {Swatch::Yellow, 100, 80, 80, 0, whole(count)};
    } else if (count < 1000) {
        b = {Swatch::Yellow, 160, 200, 80, 0, whole(count)};
    } else if (count < 1e6) {
        // From 1000 on the label is scaled and truncated: 1500 shows as 1K, 2.5e6 as 2M.
        b = {Swatch::Red, 100, 30, 30, 30, whole(count / 1e3) + u'K'};
    } else if (count < 1e9) {
        b = {Swatch::Red, 160, 255, 240, 0, whole(count / 1e6) + u'M'};
    } else {
        b = {Swatch::Black, 128, 255, 240, 0, whole(count / 1e9) + u'G'};
    }
    return b;
}

} // namespace ReaderMap
