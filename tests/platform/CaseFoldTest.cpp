/*
 * Checks that case folding gives the same results in C++ through CaseFold and in the SQL functions
 * pm_fold, pm_fold_from, pm_fold_to and pm_non_ascii found on connections opened through Database.
 * CaseFoldPairs runs each FoldCase pair through CaseFold::equal and through pm_fold, then compares
 * the folded texts themselves. CaseFoldSql builds a NOCASE text column with an index on it. It
 * checks that CaseFold::equals finds exactly the rows whose folding matches, goes through that
 * index, and stays a plain "v = ?" for ASCII values. It also checks that CaseFoldQuery reuses one
 * statement across different values. Both fixtures open fold.db under the connection name "fold"
 * and drop their handle before closing it by name.
 */
#include "platform/CaseFold.h"
#include "platform/Database.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QSet>

#include <gtest/gtest.h>

using platform::Database;
namespace CaseFold = platform::CaseFold;

namespace {

// One table row: a and b are UTF-8 bytes decoded in the test, and equal is the expected result of
// comparing them after both are folded.
struct FoldCase
{
    const char* name;
    const char* a;
    const char* b;
    bool equal;
};

class CaseFoldPairs : public ::testing::TestWithParam<FoldCase>
{
protected:
    void SetUp() override
    {
        // Opening through Database is what puts the pm_fold functions on this connection; TearDown
        // closes it by the same name "fold".
        db = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/fold.db"),
                            QStringLiteral("fold"));
    }
    void TearDown() override
    {
        // The fixture's copy of the handle is released first, since a QSqlDatabase still held
        // keeps the named connection in use while it is closed.
        db = QSqlDatabase();
        Database::close(QStringLiteral("fold"));
    }
    QSqlDatabase db;
};

} // namespace

TEST_P(CaseFoldPairs, CompareAlikeInCodeAndInSql)
{
    const QString a = QString::fromUtf8(GetParam().a);
    const QString b = QString::fromUtf8(GetParam().b);
    // The same expectation is checked twice: once for the boolean from code, and once for the SQL
    // comparison, which yields 1 when the two foldings match.
    EXPECT_EQ(CaseFold::equal(a, b), GetParam().equal);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold(?) = pm_fold(?)"), {a, b}).toInt() == 1,
              GetParam().equal);
    // The SQL function folds exactly as the code does.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold(?)"), {a}).toString(), CaseFold::fold(a));
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold(?)"), {b}).toString(), CaseFold::fold(b));
}

// Cases go both ways: pairs that must fold alike, including four-byte UTF-8 and empty texts, and
// pairs that must stay apart, so folding keeps accents and maps no character to a different letter
// or letter pair, as the case names state.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CaseFoldPairs,
    ::testing::Values(FoldCase{"asciiCapitals", "Mario.Rossi@Example.COM", "mario.rossi@example.com", true},
                      FoldCase{"accentedCapital", "CITT\xC3\x80", "citt\xC3\xA0", true},
                      FoldCase{"umlaut", "\xC3\x84rzte", "\xC3\xA4rzte", true},
                      FoldCase{"cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD",
                               true},
                      FoldCase{"greekFinalSigma", "\xCE\xA3", "\xCF\x82", true},
                      FoldCase{"capitalSharpS",
                               "STRA\xE1\xBA\x9E"
                               "E",
                               "stra\xC3\x9F"
                               "e",
                               true},
                      FoldCase{"supplementaryPlane", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},
                      FoldCase{"accentsStayDifferent", "citt\xC3\xA0", "citta", false},
                      FoldCase{"sharpSIsNoDoubleS",
                               "stra\xC3\x9F"
                               "e",
                               "strasse", false},
                      FoldCase{"kelvinSignIsNoK", "\xE2\x84\xAA", "k", false},
                      FoldCase{"longSIsNoS", "\xC5\xBF", "s", false},
                      FoldCase{"dottedCapitalIIsNoI", "\xC4\xB0", "i", false},
                      FoldCase{"chineseUnchanged", "\xE7\x8E\x8B\xE4\xBC\x9F", "\xE7\x8E\x8B\xE4\xBC\x9F", true},
                      FoldCase{"emptyTexts", "", "", true}),
    testsupport::CaseName());

namespace {

class CaseFoldSql : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = Database::open(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/fold.db"),
                            QStringLiteral("fold"));
        // NOCASE folds only ASCII letters, so "v = ?" can use ix_t_v for ASCII values, while any
        // other value needs the pm_fold range condition.
        Database::exec(db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT COLLATE NOCASE)"));
        Database::exec(db, QStringLiteral("CREATE INDEX ix_t_v ON t (v)"));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        Database::close(QStringLiteral("fold"));
    }
    // Binds values in order to the placeholders in where, then collects the ids into a set so that
    // row order plays no part in the comparison.
    QSet<qint64> ids(const QString& where, const QVariantList& values) const
    {
        QSet<qint64> found;
        QSqlQuery q = Database::exec(db, QStringLiteral("SELECT id FROM t WHERE ") + where, values);
        while (q.next())
            found.insert(q.value(0).toLongLong());
        return found;
    }
    // Through CaseFold::equals, as statements in code compare.
    QSet<qint64> equalTo(const QString& value) const
    {
        const CaseFold::Condition c = CaseFold::equals(QStringLiteral("v"), value);
        return ids(c.sql, c.values);
    }
    // Through the SQL functions alone, as a value taken from a column is compared.
    QSet<qint64> equalInSql(const QString& value) const
    {
        // Mirrors the non-ASCII form: BETWEEN the two bounds keeps the scan to one index range,
        // and pm_fold(v) = pm_fold(?) keeps only exact fold matches; value is bound once for each
        // of the three placeholders.
        return ids(QStringLiteral("v BETWEEN pm_fold_from(?) AND pm_fold_to(?) AND pm_fold(v) = pm_fold(?)"),
                   {value, value, value});
    }
    // The condition is the one equals builds, so the plan shows whether that form reaches the
    // index; column 3 of each EXPLAIN QUERY PLAN row is its detail text, and the rows are joined
    // with newlines.
    QString plan(const QString& value) const
    {
        const CaseFold::Condition c = CaseFold::equals(QStringLiteral("v"), value);
        QString text;
        QSqlQuery q =
            Database::exec(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM t WHERE ") + c.sql, c.values);
        while (q.next())
            text += q.value(3).toString() + u'\n';
        return text;
    }
    QSqlDatabase db;
};

} // namespace

// Every stored text whose folding equals the value's is found through the
// range of the index, and no other: the range never leaves one out.
TEST_F(CaseFoldSql, EqualsFindsExactlyTheTextsThatFoldAlike)
{
    // Case variants of the same text sit beside near misses: an accent dropped or changed, a
    // longer or shorter text, a look-alike letter, a character beyond the BMP, NULL and the empty
    // string. Together they probe both edges of each range.
    const QStringList words = {
        QStringLiteral("citt\u00e0@example.it"),
        QStringLiteral("CITT\u00c0@EXAMPLE.IT"),
        QStringLiteral("Citt\u00e0@Example.it"),
        QStringLiteral("citta@example.it"),
        QStringLiteral("citt\u00e1@example.it"),
        QStringLiteral("citt\u00e0@example.itx"),
        QStringLiteral("\u0438\u0432\u0430\u043d@example.ru"),
        QStringLiteral("\u0418\u0412\u0410\u041d@EXAMPLE.RU"),
        QStringLiteral("\u0418\u0432\u0430\u043d@example.ru"),
        QStringLiteral("ivan@example.ru"),
        QStringLiteral("\u00c4rzte"),
        QStringLiteral("\u00e4rzte"),
        QStringLiteral("\u00c4RZTE"),
        QStringLiteral("arzte"),
        QStringLiteral("mario"),
        QStringLiteral("MARIO"),
        QStringLiteral("Mario"),
        QStringLiteral("mari"),
        QStringLiteral("mario2"),
        QStringLiteral("kate"),
        QStringLiteral("\u212aate"),
        QStringLiteral("o'brien@example.com"),
        QStringLiteral("O'Brien@Example.com"),
        QStringLiteral("\U0001F600smile"),
        QStringLiteral("\U0001F600SMILE"),
        QString(),
        QStringLiteral(""),
    };
    // A null QString is bound as a typed null QVariant so the row stores SQL NULL rather than an
    // empty text.
    for (const QString& w : words)
        Database::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (?)"),
                       {w.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w)});
    QList<QPair<qint64, QString>> rows;
    // The expected sets come only from CaseFold::fold in code, applied to every non-NULL row, so
    // the two SQL forms are judged against an answer that uses no SQL.
    QSqlQuery all = Database::exec(db, QStringLiteral("SELECT id, v FROM t WHERE v IS NOT NULL"));
    while (all.next())
        rows.append({all.value(0).toLongLong(), all.value(1).toString()});

    for (const QString& value : words) {
        // NULL is left out here because it matches no row; it is checked on its own at the end.
        if (value.isNull())
            continue;
        QSet<qint64> expected;
        for (const auto& [id, text] : rows) {
            if (CaseFold::fold(text) == CaseFold::fold(value))
                expected.insert(id);
        }
        // Every value in the loop is itself stored, so at least its own row must match; an empty
        // set would mean folding the same text twice gave different results.
        EXPECT_FALSE(expected.isEmpty()) << value.toStdString();
        EXPECT_EQ(equalTo(value), expected) << value.toStdString();
        EXPECT_EQ(equalInSql(value), expected) << value.toStdString();
        // The bounds made in code are those of the SQL functions.
        EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold_from(?)"), {value}).toString(),
                  CaseFold::rangeFrom(value));
        EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold_to(?)"), {value}).toString(),
                  CaseFold::rangeTo(value));
    }
    // A value that is stored nowhere finds nothing; NULL equals nothing.
    EXPECT_TRUE(equalTo(QStringLiteral("CITT\u00c0@EXAMPLE.COM")).isEmpty());
    EXPECT_TRUE(equalTo(QString()).isEmpty());
    EXPECT_TRUE(equalInSql(QString()).isEmpty());
}

TEST_F(CaseFoldSql, EqualsGoesThroughTheColumnsIndex)
{
    // One ASCII value and two that are not, so the plan is checked for both forms of the
    // condition.
    for (const char* value : {"mario@example.com", "citt\xC3\xA0@example.it", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"}) {
        const QString p = plan(QString::fromUtf8(value));
        // Either wording passes: SQLite reports a COVERING INDEX when the index alone answers the
        // query.
        EXPECT_TRUE(p.contains(QStringLiteral("USING COVERING INDEX ix_t_v")) ||
                    p.contains(QStringLiteral("USING INDEX ix_t_v")))
            << value << "\n"
            << p.toStdString();
    }
}

// A value in ASCII compares as NOCASE does, calling no function: a statement
// that changes rows then needs no statement journal.
TEST_F(CaseFoldSql, AsciiValuesCallNoFunction)
{
    const CaseFold::Condition ascii = CaseFold::equals(QStringLiteral("v"), QStringLiteral("Mario@Example.com"));
    // The ASCII form binds the value unchanged and leaves the folding to the column's NOCASE
    // collation.
    EXPECT_EQ(ascii.sql, QStringLiteral("v = ?"));
    EXPECT_EQ(ascii.values, QVariantList{QStringLiteral("Mario@Example.com")});
    const CaseFold::Condition other = CaseFold::equals(QStringLiteral("v"), QStringLiteral("CITT\u00c0"));
    EXPECT_TRUE(other.sql.contains(QStringLiteral("pm_fold(v)")));
    // Three bindings, for the lower bound, the upper bound and the folded comparison.
    EXPECT_EQ(other.values.size(), 3);
}

TEST_F(CaseFoldSql, RepeatedStatementTakesEachFormOfTheCondition)
{
    for (const char16_t* w : {u"CITT\u00c0", u"citt\u00e0", u"citta", u"Mario", u"MARIO"})
        Database::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QString::fromUtf16(w)});
    // %1 takes the condition for column v; bind is given the values for placeholders before %1,
    // the compared value, then the values after it (here the id > ? bound).
    platform::CaseFoldQuery del(db, QStringLiteral("DELETE FROM t WHERE %1 AND id > ?"), QStringLiteral("v"));
    // Rows are ids 1 to 5 in insert order; "mario" takes the ASCII form and deletes ids 4 and 5,
    // so 2 rows.
    QSqlQuery& a = del.bind({}, QStringLiteral("mario"), {0});
    Database::execPrepared(db, a);
    EXPECT_EQ(a.numRowsAffected(), 2);
    // The non-ASCII form with id > 1 matches ids 1 and 2 by folding but deletes only id 2.
    QSqlQuery& b = del.bind({}, QStringLiteral("Citt\u00c0"), {1});
    Database::execPrepared(db, b);
    EXPECT_EQ(b.numRowsAffected(), 1);
    // Back to the ASCII form: NOCASE matches only id 3, not id 1, whose accented letter NOCASE
    // does not fold, so only id 1 remains.
    QSqlQuery& c = del.bind({}, QStringLiteral("CITTA"), {0});
    Database::execPrepared(db, c);
    EXPECT_EQ(c.numRowsAffected(), 1);
    del.finish();
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT group_concat(v) FROM t")).toString(),
              QStringLiteral("CITT\u00c0"));
}

TEST_F(CaseFoldSql, FunctionsKeepNullAndTakeNumbersAsText)
{
    // NULL stays NULL through pm_fold and pm_fold_from instead of becoming text.
    EXPECT_TRUE(Database::scalar(db, QStringLiteral("SELECT pm_fold(NULL)")).isNull());
    EXPECT_TRUE(Database::scalar(db, QStringLiteral("SELECT pm_fold_from(NULL)")).isNull());
    // A number is taken as its text form, so folding 12 gives "12".
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_fold(12)")).toString(), QStringLiteral("12"));
    EXPECT_EQ(
        Database::scalar(db, QStringLiteral("SELECT pm_non_ascii('abc'), pm_non_ascii(?)"), {QStringLiteral("\u00e0")})
            .toInt(),
        0);
    // pm_non_ascii gives 1 for a text holding a character outside ASCII.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT pm_non_ascii(?)"), {QStringLiteral("ab\u00e0")}).toInt(), 1);
    // An invalid byte is kept as it is, never read past.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT hex(pm_fold(CAST(x'41FF42C3' AS TEXT)))")).toString(),
              QStringLiteral("61FF62C3"));
}

TEST_F(CaseFoldSql, EveryConnectionHasTheFunctions)
{
    const QString file = Database::fileOf(db);
    // A second connection to the same file, opened under another name through openExisting, must
    // have the functions as well.
    QSqlDatabase other = Database::openExisting(file, QStringLiteral("fold2"));
    EXPECT_EQ(Database::scalar(other, QStringLiteral("SELECT pm_fold(?)"), {QStringLiteral("\u00c0B")}).toString(),
              QStringLiteral("\u00e0b"));
    other = QSqlDatabase();
    Database::close(QStringLiteral("fold2"));
}
