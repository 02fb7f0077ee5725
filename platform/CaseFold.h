#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QVariantList>

struct sqlite3;

namespace platform {

// Text compared without letter case for every letter, as the lists compare
// names and addresses: Unicode simple case folding, one code point for one.
// The two letters outside ASCII whose folding is an ASCII letter (the long s
// U+017F and the Kelvin sign U+212A) stay themselves, so a text in ASCII
// equals only texts in ASCII, exactly those SQLite's NOCASE calls equal, and
// the NOCASE indexes of the lists find them.
//
// Every connection opened through Database gets the SQL functions:
//   pm_fold(x)       x folded; NULL stays NULL
//   pm_fold_from(x)  the lowest and highest text (under NOCASE) that can
//   pm_fold_to(x)    fold to pm_fold(x): x itself when x is ASCII, else the
//                    range of texts that begin with x's ASCII start
//   pm_non_ascii(x)  1 when x holds a character outside ASCII, else 0
// Nothing of ours is written into a file's schema: any SQLite tool still
// opens and changes the lists.
namespace CaseFold {

QString fold(QStringView text);
bool equal(QStringView a, QStringView b);
// True when every character is ASCII. For such a value SQLite's own NOCASE
// comparisons and LIKE already ignore letter case exactly as folding does.
bool isAscii(QStringView text);

// "column equals the bound value, ignoring letter case", over the column's
// NOCASE index: %1 is the column; it takes equalsValues(value).
inline const QString EqualsSql =
    QStringLiteral("(%1 BETWEEN pm_fold_from(?) AND pm_fold_to(?) AND pm_fold(%1) = pm_fold(?))");
QVariantList equalsValues(const QVariant& value);
// Binds equalsValues(value) to a prepared query from placeholder first on.
void bindEquals(QSqlQuery& query, int first, const QVariant& value);

// Adds the functions above to a connection; false when SQLite refused them.
bool registerFunctions(sqlite3* db);

} // namespace CaseFold

} // namespace platform
