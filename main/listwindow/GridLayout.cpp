/*
 * Holds the recipient grid's column keys and widths side by side and keeps them in a text file of
 * "Col.NN: width" and "Pos.NN: key" lines. read collects both kinds of line by index and checks
 * the keys, then replaces the layout only if every check passes. write emits all width lines, then
 * all key lines, and swaps the file in through QSaveFile.
 */
#include "main/listwindow/GridLayout.h"

#include "main/listwindow/ListColumns.h"
#include "platform/TextFile.h"

#include <QSaveFile>

namespace {

constexpr int FixedPositions = 4; // fixed column, id, id_grp, sel

int readIndex(const QString& line, bool* ok)
{
    // These are the two characters after the four-character prefix: "Pos.07: cog" gives 7.
    return line.mid(4, 2).toInt(ok);
}

// Reads an optional leading minus and its digits: "1500 twips" gives 1500, "-20x" gives -20, and
// text without digits gives 0.
int leadingNumber(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && (text.at(n).isDigit() || (n == 0 && text.at(n) == QLatin1Char('-'))))
        ++n;
    return text.left(n).toInt();
}

} // namespace

GridLayout GridLayout::defaultLayout()
{
    GridLayout g;
    QStringList keys = {QString(), QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel")};
    keys += ListColumns::fields();
    // The fixed column gets 240, id and id_grp are hidden at 0, and sel gets 600; each field then
    // gets 1500.
    QList<int> widths = {240, 0, 0, 600};
    for (int i = FixedPositions; i < keys.size(); ++i)
        widths << 1500;
    g.setColumns(keys, widths);
    return g;
}

void GridLayout::setColumns(const QStringList& keys, const QList<int>& widths)
{
    m_keys = keys;
    m_widths = widths;
    // Missing widths are filled with 1500 and extra ones cut off, so both lists keep one entry per
    // key.
    while (m_widths.size() < m_keys.size())
        m_widths << 1500;
    m_widths.resize(m_keys.size());
}

void GridLayout::setWidth(int i, int twips)
{
    if (i >= 0 && i < m_widths.size())
        m_widths[i] = qMax(0, twips);
}

bool GridLayout::moveColumn(int from, int to)
{
    const int n = columnCount();
    // Positions 0 to 3 are fixed. Out-of-range or equal positions return false and change nothing.
    if (from < FixedPositions || to < FixedPositions || from >= n || to >= n || from == to)
        return false;
    m_keys.move(from, to);
    m_widths.move(from, to);
    return true;
}

bool GridLayout::read(const QString& path, GridLayout* layout, QString* error)
{
    QStringList lines;
    if (!platform::TextFile::readLines(path, &lines, error))
        return false;
    QList<int> widths;
    QStringList keys;
    for (const QString& line : lines) {
        const bool col = line.startsWith(QLatin1String("Col."));
        const bool pos = line.startsWith(QLatin1String("Pos."));
        if (!col && !pos)
            continue;
        bool ok = false;
        const int index = readIndex(line, &ok);
        if (!ok || index < 0 || index > 99) {
            if (error)
                *error = QStringLiteral("%1: bad line \"%2\"").arg(path, line);
            return false;
        }
        const QString value = line.mid(8).trimmed();
        if (col) {
            if (widths.size() <= index)
                widths.resize(index + 1);
            // Lines may come in any order; a width never given stays 0, and a key never given
            // stays empty, which isKnown below rejects.
            widths[index] = leadingNumber(value);
        } else {
            if (keys.size() <= index)
                keys.resize(index + 1);
            // Position 0 always gets an empty key, whatever the file holds there.
            keys[index] = index == 0 ? QString() : value;
        }
    }
    for (int i = 1; i < keys.size(); ++i) {
        if (!ListColumns::isKnown(keys.at(i))) {
            if (error)
                *error = QStringLiteral("%1: unknown column \"%2\" at position %3").arg(path, keys.at(i)).arg(i);
            return false;
        }
    }
    // Counting "id" also catches an id repeated at a later position.
    if (keys.size() < FixedPositions || keys.at(1) != QLatin1String("id") || keys.at(2) != QLatin1String("id_grp") ||
        keys.at(3) != QLatin1String("sel") || keys.count(QStringLiteral("id")) != 1) {
        if (error)
            *error = QStringLiteral("%1: positions 1 to 3 must hold id, id_grp and sel").arg(path);
        return false;
    }
    if (keys.removeDuplicates() != 0) {
        if (error)
            *error = QStringLiteral("%1: a column stands at two positions").arg(path);
        return false;
    }
    layout->setColumns(keys, widths);
    return true;
}

bool GridLayout::write(const QString& path, QString* error) const
{
    QStringList lines;
    for (int i = 0; i < columnCount(); ++i)
        lines << QStringLiteral("Col.%1: %2").arg(i, 2, 10, QLatin1Char('0')).arg(width(i));
    for (int i = 0; i < columnCount(); ++i)
        lines << QStringLiteral("Pos.%1: %2").arg(i, 2, 10, QLatin1Char('0')).arg(key(i));
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(platform::TextFile::encodeUtf16(text, true));
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
