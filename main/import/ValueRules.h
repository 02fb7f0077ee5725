#pragma once

#include <QString>

// How a source value becomes the text stored in a recipient column.
namespace ValueRules {

// An e-mail cell: the part before the first ";" when it holds one, trimmed.
QString firstAddress(const QString& value);

// The stored value of a source value for a column: trimmed, cut to the
// column's width, an e-mail cell's first address only. Under the text-file
// rule a value still wrapped in quotes (blanks before its opening quote)
// loses them, "" inside standing for one quote; other quotes are text.
QString prepare(const QString& value, const QString& column, int width, bool textRule);

// Fixed-mapping imports (contacts): trimmed and cut.
QString contactValue(const QString& value, int width);

} // namespace ValueRules
