/*
 * Reads and writes the main window's placement as keyed text lines, each key padded to a fixed
 * 16-character head followed by its number. read matches every line against the same padded keys
 * that lines() writes, so a file written here reads back into the same fields. designed() gives
 * the values a fresh installation writes.
 */
#include "main/frame/Placement.h"

#include "platform/TextFile.h"

#include <cmath>
#include <limits>

namespace {

// Pads the name to 14 characters with dots and adds ": ", making a 16-character head: "mnTop"
// becomes "mnTop" plus nine dots plus ": ". read compares exactly these 16 characters.
QString key(const char* name)
{
    QString k = QString::fromLatin1(name);
    k = k.leftJustified(14, u'.');
    return k + QStringLiteral(": ");
}

QString number(double v)
{
    return QString::number(v, 'g', 7);
}

} // namespace

Placement Placement::designed()
{
    Placement p;
    p.mnLeft = 60;
    p.mnTop = 345;
    p.mnWidth = 10800;
    p.mnHeight = 7530;
    return p;
}

double Placement::leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
        ++i;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
            ++i;
    }
    if (i == digitsStart || (i == digitsStart + 1 && t.at(digitsStart) == u'.'))
        return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

int Placement::roundEven(double value)
{
    // Numbers come from a file: past the int range they stop at its ends.
    if (std::isnan(value))
        return 0;
    // nearbyint follows the default rounding mode, nearest with ties to even: 2.5 gives 2 and 3.5
    // gives 4. Infinities end at the clamps below.
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

bool Placement::read(const QString& path, QString* error)
{
    QStringList fileLines;
    if (!platform::TextFile::readLines(path, &fileLines, error))
        return false;
    struct Field
    {
        const char* name;
        double* value;
    };
    // The table takes double pointers but mnWindowState is an int, so its value is read into this
    // double and rounded after the loop.
    double state = mnWindowState;
    const Field fields[] = {{"mnLeft", &mnLeft},          {"mnTop", &mnTop},         {"mnWidth", &mnWidth},
                            {"mnHeight", &mnHeight},      {"mnWindowState", &state}, {"dckDstWidth", &dckDstWidth},
                            {"dckGrpWidth", &dckGrpWidth}};
    *this = Placement();
    state = 0;
    for (const QString& line : fileLines) {
        // Shorter lines cannot hold a full head and are skipped. When a key appears twice, the
        // last line wins; a failed read returned above with this record untouched.
        if (line.size() < 16)
            continue;
        const QString head = line.left(16);
        for (const Field& f : fields) {
            if (head == key(f.name))
                *f.value = leadingNumber(line.mid(16));
        }
    }
    mnWindowState = roundEven(state);
    return true;
}

QStringList Placement::lines() const
{
    return {QStringLiteral("[Form frmMain]"),
            key("mnLeft") + number(mnLeft),
            key("mnTop") + number(mnTop),
            key("mnWidth") + number(mnWidth),
            key("mnHeight") + number(mnHeight),
            key("mnWindowState") + QString::number(mnWindowState),
            key("dckDstWidth") + number(dckDstWidth),
            key("dckGrpWidth") + number(dckGrpWidth)};
}

bool Placement::write(const QString& path, QString* error) const
{
    return platform::TextFile::writeLines(path, lines(), error);
}
