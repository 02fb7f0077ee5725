/*
 * Exercises the recipient grid model directly over the fixture database and compares its rows with
 * plain SQL orderings. fill() builds enough rows that reads go past page borders, and the tests
 * check sorting, filters, a failing filter, cell writes with validation and the search scope. Each
 * model is created as a child of the fixture's owner object, so it is destroyed with the fixture.
 */
#include "ListFixture.h"

#include "main/listwindow/RecipientGridModel.h"

namespace {

class GridModelTest : public ListFixture
{
protected:
    void fill(int n)
    {
        // One transaction for every insert keeps filling thousands of rows fast, and nothing is
        // visible until the commit.
        platform::Transaction t(db);
        for (int i = 0; i < n; ++i) {
            // Company names repeat and some are missing, so the paging must
            // break ties by id and place the missing ones first.
            const QString rgs =
                i % 10 == 0 ? QString() : QStringLiteral("Ditta %1").arg(i % 37, 2, 10, QLatin1Char('0'));
            // Every third row (i % 3 == 0) goes to folder 1 and the rest go to folder 0, and even
            // i are selected. For example, i = 40 gives folder 0 with rgs "Ditta 03".
            add(i % 3 == 0 ? 1 : 0, QStringLiteral("r%1@x.it").arg(i), i % 2 == 0, rgs);
        }
        t.commit();
    }
    QStringList expectedIds(qint64 folder, const QString& order)
    {
        QStringList ids;
        // The order text is added to the SQL as written, while the folder is bound as a parameter.
        QSqlQuery q = platform::Database::exec(
            db, QStringLiteral("SELECT id FROM tb_destinatari WHERE id_grp = ? ORDER BY ") + order, {folder});
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
    QStringList modelIds(RecipientGridModel& m, const QList<int>& rows)
    {
        QStringList ids;
        for (int r : rows)
            ids << QString::number(m.idAt(r));
        return ids;
    }
    RecipientGridModel* model()
    {
        auto* m = new RecipientGridModel(&owner);
        m->setConnectionName(QString::fromLatin1(Conn));
        // Seven names are passed, and the test expects six columns from them.
        m->setColumns({QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel"), QStringLiteral("rgs"),
                       QStringLiteral("email"), QStringLiteral("data1"), QStringLiteral("bogus")});
        return m;
    }
    // Owner of every model built by model().
    QObject owner;
};

TEST_F(GridModelTest, PagesFollowTheSortWithoutHoldingTheFolder)
{
    // Of 3000 rows, the 1000 with i divisible by 3 go to folder 1, so folder 0 holds 2000 rows and
    // 1999 is its last index.
    fill(3000);
    RecipientGridModel* m = model();
    EXPECT_EQ(m->columnCount(), 6);
    m->setFolder(0);
    ASSERT_TRUE(m->reload()) << m->lastError().toStdString();
    // SQLite sorts NULL first in ascending order, so the recipients with no rgs lead, and ties are
    // ordered by id.
    const QStringList all = expectedIds(0, QStringLiteral("rgs ASC, id ASC"));
    ASSERT_EQ(m->rowCount(), all.size());
    // Far jump first, then back, then sequential rows across page borders.
    const QList<int> rows = {1999, 5, 1500, 255, 256, 257, 1023, 1024, m->rowCount() - 1};
    QStringList want;
    for (int r : rows)
        want << all.at(r);
    EXPECT_EQ(modelIds(*m, rows), want);
    // After the scattered reads, every row is compared in order, and the message names the first
    // row that differs.
    for (int r = 0; r < m->rowCount(); ++r)
        ASSERT_EQ(QString::number(m->idAt(r)), all.at(r)) << r;
    // Reading all 2000 rows must not leave more pages in the cache than the limit.
    EXPECT_LE(m->cachedPages(), RecipientGridModel::MaxCachedPages);
}

TEST_F(GridModelTest, DescendingSortAndFilter)
{
    // 1200 rows give 800 in folder 0, and the four rows checked include the first and the last.
    fill(1200);
    RecipientGridModel* m = model();
    m->setFolder(0);
    m->setSort(QStringLiteral("rgs"), false);
    ASSERT_TRUE(m->reload());
    const QStringList all = expectedIds(0, QStringLiteral("rgs DESC, id DESC"));
    for (int r : {0, 300, 700, m->rowCount() - 1})
        EXPECT_EQ(QString::number(m->idAt(r)), all.at(r)) << r;
    for (int r = 0; r < m->rowCount(); ++r)
        ASSERT_EQ(QString::number(m->idAt(r)), all.at(r)) << r;
    // The filter text is appended to the query with its values bound. The backslash is given as
    // the LIKE escape character.
    m->setFilter(SqlFilter{QStringLiteral(" AND rgs LIKE ? ESCAPE '\\'"), {QStringLiteral("%Ditta 1%")}});
    ASSERT_TRUE(m->reload());
    // Every non-null rgs starts with "Ditta", so the SQL count without the leading % matches the
    // same rows.
    EXPECT_EQ(m->rowCount(), count(QStringLiteral("id_grp = 0 AND rgs LIKE 'Ditta 1%'")));
}

TEST_F(GridModelTest, AFailingFilterIsReportedAndShowsNoRows)
{
    fill(10);
    RecipientGridModel* m = model();
    m->setFolder(0);
    ASSERT_TRUE(m->reload());
    ASSERT_GT(m->rowCount(), 0);
    m->setFilter(SqlFilter{QStringLiteral(" AND no_such_column = ?"), {1}});
    // A filter naming a column that does not exist makes reload fail, and it leaves no rows and a
    // message rather than the old rows.
    EXPECT_FALSE(m->reload());
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_FALSE(m->lastError().isEmpty());
}

TEST_F(GridModelTest, EditingACellWritesItAndRefusesABadDate)
{
    const qint64 id = add(0, QStringLiteral("a@x.it"));
    RecipientGridModel* m = model();
    m->setFolder(0);
    ASSERT_TRUE(m->reload());
    int refused = 0;
    QObject::connect(m, &RecipientGridModel::cellRefused, [&] { ++refused; });
    const QModelIndex email = m->index(0, m->columnOf(QStringLiteral("email")));
    // The text is trimmed and stored as the literal text "NULL", not as an SQL NULL.
    EXPECT_TRUE(m->setData(email, QStringLiteral(" NULL ")));
    EXPECT_EQ(value(id, QStringLiteral("email")).toString(), QStringLiteral("NULL"));
    const QModelIndex date = m->index(0, m->columnOf(QStringLiteral("data1")));
    EXPECT_TRUE(m->setData(date, QStringLiteral("2024-03-05")));
    EXPECT_EQ(value(id, QStringLiteral("data1")).toString(), QStringLiteral("2024-03-05"));
    // A value that is not a date is refused: setData returns false, cellRefused fires once and the
    // stored date stays as it was.
    EXPECT_FALSE(m->setData(date, QStringLiteral("not a date")));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(value(id, QStringLiteral("data1")).toString(), QStringLiteral("2024-03-05"));
    const QModelIndex sel = m->index(0, m->columnOf(QStringLiteral("sel")));
    EXPECT_TRUE(m->setData(sel, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(value(id, QStringLiteral("sel")).toInt(), 1);
    EXPECT_EQ(m->data(sel, Qt::CheckStateRole).toInt(), Qt::Checked);
    // The id column is read-only.
    EXPECT_FALSE(m->flags(m->index(0, m->columnOf(QStringLiteral("id")))) & Qt::ItemIsEditable);
}

TEST_F(GridModelTest, SearchScopeSpansFoldersZeroAndUp)
{
    add(0, QStringLiteral("a@x.it"));
    add(5, QStringLiteral("b@x.it"));
    add(-1, QStringLiteral("c@x.it"));
    RecipientGridModel* m = model();
    m->setSearch(SqlFilter{QStringLiteral(" AND (email LIKE ? ESCAPE '\\')"), {QStringLiteral("%x.it%")}});
    ASSERT_TRUE(m->reload());
    // With no folder set, a search covers folders 0 and 5 but not -1, so two of the three rows
    // match.
    EXPECT_EQ(m->rowCount(), 2);
}

} // namespace
