#pragma once

#include <QString>
#include <QVariant>

// Values for SQL, shared by every program. Statements take their values as
// bound parameters; these routines serve the few places that still need a
// value as SQL text (a literal) and the defaults of missing values.
namespace bFunctions {

// Type codes of FormatoDB.
enum TipoDB { TipoTesto = 0, TipoIntero = 1, TipoDecimale = 2, TipoData = 3, TipoSiNo = 4, TipoOra = 5 };

// Text for use between single quotes: every "'" doubled, then blanks
// (spaces only) trimmed at both ends. A null value gives the empty text and
// sets *failed when given. The in-out form writes the result back.
QString StrForSQL(const QVariant& value, bool* failed = nullptr);
QString StrForSQL(QString& value);

// The value as an SQLite literal by type code, for SQL text that must hold a
// value: text quoted with quotes doubled; whole numbers floored; decimals read
// with "." as thousands and "," as decimal separator; dates 'YYYY-MM-DD';
// yes/no 1 or 0; times 'HH:MM:SS'. An empty value (null, invalid or empty
// text) gives NULL when nullable, else the type's neutral literal. Unknown
// type codes give an invalid QVariant. A failed conversion sets *failed.
QVariant FormatoDB(const QVariant& value, int type, bool nullable, bool* failed = nullptr);

// The same value ready to bind (QVariant of the stored form); null when empty
// and nullable.
QVariant ValoreDB(const QVariant& value, int type, bool nullable, bool* failed = nullptr);

// Null or invalid gives the default; text gives the text with spaces trimmed
// (empty text stays empty); anything else unchanged.
QVariant NVL(const QVariant& value, const QVariant& defaultValue);

} // namespace bFunctions
