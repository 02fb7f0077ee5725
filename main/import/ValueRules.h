#pragma once

#include <QString>

// How a source value becomes the text stored in a recipient column.
namespace ValueRules {

// Text files: blanks trimmed, stray double quotes removed, trimmed again, cut
// to the column's width.
QString textValue(const QString& value, int width);
// Databases and sheets: trimmed and cut to the column's width.
QString databaseValue(const QString& value, int width);
// An e-mail cell: the part before the first ";" when it holds one, trimmed.
QString firstAddress(const QString& value);

// The stored value of a source value for a column under the source's rule
// (e-mail cells keep their first address).
QString prepare(const QString& value, const QString& column, int width, bool textRule);

// Fixed-mapping imports (contacts): trimmed and cut.
QString contactValue(const QString& value, int width);

} // namespace ValueRules
