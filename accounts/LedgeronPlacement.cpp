/*
 * Reads and writes the placement file as fixed-width "label: value" lines, keeping the values in a
 * float array indexed by Key. kNames supplies each key's text in enum order, and label pads it to
 * the 16-character prefix that both read and lines use, so reading and writing stay in step. read
 * compares each line's first 16 characters with every label, parses the rest with LeadingNumber
 * and range-checks the window state. lines builds the sectioned output that write hands to
 * TextFile.
 */
#include "accounts/LedgeronPlacement.h"

#include "accounts/LeadingNumber.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Must follow the Key enum order exactly, because keyName indexes it by key value.
const char* const kNames[LedgeronPlacement::KeyCount] = {
    "mnLeft",        "mnTop",       "mnWidth",      "mnHeight",     "mnWindowState",
    "wdColNameM",    "wdColEmailM", "wdColServerM", "wdColTestM",   "wdColEmailSR",
    "wdColServerSR", "wdColTestSR", "wdColEmailB",  "wdColServerB", "wdColTestB"};

} // namespace

QString LedgeronPlacement::keyName(Key key)
{
    return QString::fromLatin1(kNames[key]);
}

QString LedgeronPlacement::label(Key key)
{
    QString l = keyName(key);
    // Example: "mnTop" (5 characters) gets 9 dots to reach 14, and ": " brings it to 16.
    while (l.size() < 14)
        l += u'.';
    return l + QStringLiteral(": ");
}

LedgeronPlacement::ReadStatus LedgeronPlacement::read(const QString& path, QString* error)
{
    QStringList lines;
    QString reason;
    if (!platform::TextFile::readLines(path, &lines, &reason)) {
        if (error)
            *error = reason;
        // A failed read of an existing file is Failed and a file that does not exist is Missing;
        // the reason is stored in both cases.
        return QFileInfo::exists(path) ? ReadStatus::Failed : ReadStatus::Missing;
    }
    for (const QString& line : lines) {
        // Shorter lines cannot hold a full label. Lines whose label matches no key are skipped as
        // well.
        if (line.size() < 16)
            continue;
        const QString head = line.left(16);
        for (int k = 0; k < KeyCount; ++k) {
            if (head != label(Key(k)))
                continue;
            const double number = LeadingNumber::read(line.mid(16).trimmed(), LeadingNumber::SkipBlanksInside);
            if (k == mnWindowState) {
                // Rounded to the nearest whole number before the range check, so 2.4 is checked
                // and stored as 2.
                const double rounded = std::nearbyint(number);
                if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max()) {
                    if (error)
                        *error = QStringLiteral("%1: window state %2 out of range").arg(path, line.mid(16).trimmed());
                    return ReadStatus::Failed;
                }
                values[k] = float(rounded);
            } else {
                values[k] = float(number);
            }
            // One key per line; a later line with the same key overwrites the value.
            break;
        }
    }
    return ReadStatus::Read;
}

QString LedgeronPlacement::formatValue(float value)
{
    // Zero, and negative zero too, is written as "0".
    if (value == 0)
        return QStringLiteral("0");
    // With 'g' and 7 digits, trailing zeros are dropped. toUpper turns the exponent mark into "E",
    // so 1.5e+08 is written as 1.5E+08.
    return QString::number(double(value), 'g', 7).toUpper();
}

QStringList LedgeronPlacement::lines() const
{
    QStringList out;
    auto add = [&](Key key) {
        // The window state is written through storedWindowState, so a minimised 1 is saved as 0.
        const QString v =
            key == mnWindowState ? QString::number(storedWindowState(windowState())) : formatValue(values[key]);
        out << label(key) + v;
    };
    out << QStringLiteral("[Form frmMain]");
    for (Key k : {mnLeft, mnTop, mnWidth, mnHeight, mnWindowState})
        add(k);
    out << QStringLiteral("[Grid lstMittenti]");
    for (Key k : {wdColNameM, wdColEmailM, wdColServerM, wdColTestM})
        add(k);
    out << QStringLiteral("[Grid lstSubRem]");
    for (Key k : {wdColEmailSR, wdColServerSR, wdColTestSR})
        add(k);
    out << QStringLiteral("[Grid lstBounce]");
    for (Key k : {wdColEmailB, wdColServerB, wdColTestB})
        add(k);
    return out;
}

bool LedgeronPlacement::write(const QString& path, QString* error) const
{
    return platform::TextFile::writeLines(path, lines(), error);
}
