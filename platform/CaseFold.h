#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include <optional>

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
//   pm_fold_to(x)    fold like x: x itself when x is ASCII, else the range
//                    of the texts that begin with x's ASCII start
//   pm_non_ascii(x)  1 when x holds a character outside ASCII, else 0
// Nothing of ours is written into a file's schema: any SQLite tool still
// opens and changes the lists.
//
// A statement that changes rows and calls a function makes SQLite keep a
// statement journal inside a transaction (a copy of every page it changes),
// so conditions on values in ASCII, the common case, call none.
namespace CaseFold {

QString fold(QStringView text);
bool equal(QStringView a, QStringView b);
// True when every character is ASCII. For such a value SQLite's own NOCASE
// comparisons and LIKE already ignore letter case exactly as folding does.
bool isAscii(QStringView text);
// The bounds of pm_fold_from and pm_fold_to.
QString rangeFrom(QStringView text);
QString rangeTo(QStringView text);

// A piece of a WHERE clause with the values bound to its "?".
struct Condition
{
    QString sql;
    QVariantList values;
};

// "column equals the value, ignoring the case of every letter", through the
// column's NOCASE index: "column = ?" for a value in ASCII, else the range of
// the value's ASCII start and the folding of the rows in it. The column name
// comes from the code's own list.
Condition equals(const QString& column, const QString& value);

// Adds the functions above to a connection; false when SQLite refused them.
bool registerFunctions(sqlite3* db);

} // namespace CaseFold

// A statement repeated for many values, whose "%1" is CaseFold::equals on one
// column: prepared at once for values in ASCII, at the first other value for
// the others.
class CaseFoldQuery
{
public:
    CaseFoldQuery(QSqlDatabase db, QString sql, QString column);

    // Binds the values before the condition, the condition's own and those
    // after it, and returns the statement to run with Database::execPrepared.
    QSqlQuery& bind(const QVariantList& before, const QString& value, const QVariantList& after = {});
    // Releases both statements' read state (before a commit).
    void finish();

private:
    QSqlDatabase m_db;
    QString m_sql;
    QString m_column;
    std::optional<QSqlQuery> m_ascii;
    std::optional<QSqlQuery> m_folded;
};

} // namespace platform
