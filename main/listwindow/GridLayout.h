#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The recipient grid's layout file "MainGrid.dll": one "Col.NN: width" line
// per column (twips), then one "Pos.NN: key" line per position. Position 0 is
// the grid's fixed column; positions 1 to 3 hold id, id_grp and sel.
class GridLayout
{
public:
    static constexpr const char* FileName = "MainGrid.dll";

    // The layout of a fresh installation: id, id_grp, sel (hidden), then the
    // 28 recipient fields.
    static GridLayout defaultLayout();

    // Reads the file. Keys are checked against the known columns: a file
    // naming an unknown column, or without id, id_grp and sel at positions 1
    // to 3, is refused with the reason in *error.
    static bool read(const QString& path, GridLayout* layout, QString* error);
    bool write(const QString& path, QString* error) const;

    int columnCount() const { return static_cast<int>(m_keys.size()); }
    // Key of the column at position i (0 is the fixed column, key empty).
    QString key(int i) const { return m_keys.value(i); }
    int width(int i) const { return m_widths.value(i); }
    void setWidth(int i, int twips);
    // The keys of positions 1 and up, in order: the grid query's columns.
    QStringList dataKeys() const { return m_keys.mid(1); }
    // Moves the column at position from to position to. Positions 1 to 3
    // (id, id_grp, sel) never move and nothing moves onto them.
    bool moveColumn(int from, int to);

    QList<int> widths() const { return m_widths; }
    QStringList keys() const { return m_keys; }
    void setColumns(const QStringList& keys, const QList<int>& widths);

private:
    QStringList m_keys;
    QList<int> m_widths;
};
