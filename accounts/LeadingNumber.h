#pragma once

#include <QString>

// The number a text begins with, read leniently the way stored settings and
// typed fields have always been read: leading blanks skipped, an optional
// sign, digits and one "." as decimal point; reading stops at the first
// character that cannot continue the number. A text that does not begin with
// a number gives 0.
namespace LeadingNumber {

enum Blanks {
    StopAtBlanks,     // a blank ends the number ("12 3" gives 12)
    SkipBlanksInside, // blanks, tabs and line feeds anywhere are passed over ("1 2" gives 12)
};

double read(const QString& text, Blanks blanks = StopAtBlanks);
// The number rounded to the nearest whole number, a half to the even
// neighbour, and held in 64 bits.
qint64 readWhole(const QString& text, Blanks blanks = StopAtBlanks);

} // namespace LeadingNumber
