/*
 * Reads and writes the editor window's placement as fixed-width keyed lines. read and lines both
 * build their keys with key(), so a key that is written is matched exactly when read back. Each
 * value is parsed with leadingNumber, which reads the text after the key up to the first character
 * that cannot continue a number.
 */
#include "editor/EditorPlacement.h"

#include "platform/TextFile.h"

#include <cmath>

QString EditorPlacement::key(const QString& name)
{
    // Short names are padded with dots to 14 characters before ": ", giving 16 characters; a
    // longer name would not be cut.
    return name.leftJustified(14, u'.') + QStringLiteral(": ");
}

double EditorPlacement::leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9')
        ++i;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9')
            ++i;
    }
    // A lone sign or a lone "." has no digits and gives 0, while "-.5" still reads as -0.5.
    if (i == digitsStart || (i == digitsStart + 1 && t.at(digitsStart) == u'.'))
        return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

bool EditorPlacement::read(const QString& path)
{
    QStringList fileLines;
    if (!platform::TextFile::readLines(path, &fileLines))
        return false;
    // The window state passes through a double so that one table of pointers serves every field;
    // it is rounded back to the nearest integer afterwards.
    double state = mnWindowState;
    struct Field
    {
        const char* name;
        double* value;
    };
    const Field fields[] = {{"mnLeft", &mnLeft},
                            {"mnTop", &mnTop},
                            {"mnWidth", &mnWidth},
                            {"mnHeight", &mnHeight},
                            {"mnWindowState", &state}};
    for (const QString& line : fileLines) {
        // Lines too short to hold a key are skipped, and lines with unknown keys change nothing.
        if (line.size() < 16)
            continue;
        const QString head = line.left(16);
        for (const Field& f : fields)
            if (head == key(QString::fromLatin1(f.name)))
                *f.value = leadingNumber(line.mid(16));
    }
    mnWindowState = static_cast<int>(std::nearbyint(state));
    return true;
}

QStringList EditorPlacement::lines() const
{
    // Positions are written rounded, with no decimals: 60.6 becomes "61".
    auto number = [](double v) { return QString::number(v, 'f', 0); };
    return {QStringLiteral("[Form frmMain]"),
            key(QStringLiteral("mnLeft")) + number(mnLeft),
            key(QStringLiteral("mnTop")) + number(mnTop),
            key(QStringLiteral("mnWidth")) + number(mnWidth),
            key(QStringLiteral("mnHeight")) + number(mnHeight),
            key(QStringLiteral("mnWindowState")) + QString::number(mnWindowState)};
}

bool EditorPlacement::write(const QString& path, QString* error) const
{
    return platform::TextFile::writeLines(path, lines(), error);
}
