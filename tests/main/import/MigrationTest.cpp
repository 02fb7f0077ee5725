/*
 * Tests Migration, which carries an earlier list into the fixture database from a staging SQLite
 * file. The staging helper builds that file with Migration::stagingSchema and fills old_gruppi,
 * old_destinatari and old_blocklist. After apply, snapshot renders the group tree as path lines
 * with sorted member emails, then lists the rows held in groups 0 and below. The checks cover what
 * the copy maps, that a second apply leaves the same list, that a stop or a broken file changes
 * nothing, how locate follows its pointer file, and that stage refuses an Access file that holds
 * no list.
 */
#include "main/import/Migration.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/main/import/ImportFixture.h"

#include <QDir>
#include <QSqlQuery>

using platform::Database;

namespace {

class MigrationTest : public ImportFixture
{
protected:
    // A staging file as the reader makes it from a previous list: groups
    // 10 (top), 11 under 10, 12 under 11, 13 under a missing parent, 14 and
    // 15 with one name.
    QString staging()
    {
        // The schema comes from Migration itself, so the staging tables match what apply reads.
        const QString path = scratch(QStringLiteral("stage.db"));
        {
            QSqlDatabase s = Database::open(path, QStringLiteral("stage"));
            for (const QString& sql : Migration::stagingSchema())
                Database::exec(s, sql);
            const struct
            {
                int id;
                const char* name;
                int parent;
            } groups[] = {{10, "Clienti", 0}, {11, "Nord", 10},  {12, "Milano", 11},
                          {13, "Orfano", 99}, {14, "Doppio", 0}, {15, "Doppio", 0}};
            for (const auto& g : groups)
                Database::exec(s, QStringLiteral("INSERT INTO old_gruppi VALUES (?, ?, ?)"),
                               {g.id, QString::fromLatin1(g.name), g.parent});
            const struct
            {
                int group;
                const char* email;
            } people[] = {{10, "c@x.it"}, {12, "m@x.it"}, {13, "o@x.it"}, {0, "root@x.it"}, {77, "lost@x.it"}};
            for (const auto& p : people)
                Database::exec(
                    s,
                    QStringLiteral(
                        "INSERT INTO old_destinatari (id_grp, sel, rgs, email, nom) VALUES (?, 1, ?, ?, 'N')"),
                    {p.group, QString(80, u'R'), QString::fromLatin1(p.email)});
            for (const char* b : {"spam@x.it", "SPAM@x.it", "already@x.it", "new-block@x.it"})
                Database::exec(s, QStringLiteral("INSERT INTO old_blocklist (email, fax, cell) VALUES (?, '1', '2')"),
                               {QString::fromLatin1(b)});
            // Rollback-journal mode is set, and the connection closed after the scope, before
            // apply opens the file.
            Database::exec(s, QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        Database::close(QStringLiteral("stage"));
        return path;
    }

    Migration::Outcome apply(const QString& stage)
    {
        // The flag is never set, so only a completion or a failure ends the run.
        std::atomic_bool stop{false};
        return Migration::apply(db, stage, stop);
    }

    // The groups as "path" lines ("Clienti/Nord/Milano") with their members.
    QStringList snapshot()
    {
        QStringList out;
        // The recursion starts from groups with id_up = 0 and joins each child's name onto its
        // parent's path. A group with no members gives "Name=", because the NULL from group_concat
        // reads as empty text.
        QSqlQuery q = Database::exec(
            db,
            QStringLiteral("WITH RECURSIVE p(id, path) AS (SELECT id, nome FROM tb_gruppi WHERE id_up = 0"
                           " UNION ALL SELECT g.id, p.path || '/' || g.nome FROM tb_gruppi g JOIN p ON g.id_up = p.id)"
                           " SELECT p.path, (SELECT group_concat(email, ',') FROM (SELECT email FROM tb_destinatari d"
                           " WHERE d.id_grp = p.id ORDER BY email)) FROM p ORDER BY p.path"));
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        // Rows in groups 0 and below are listed as "id:email", ordered so that -2 comes before -1
        // and then 0.
        QSqlQuery r = Database::exec(
            db, QStringLiteral("SELECT id_grp, email FROM tb_destinatari WHERE id_grp <= 0 ORDER BY id_grp, email"));
        while (r.next())
            out << r.value(0).toString() + u':' + r.value(1).toString();
        return out;
    }
};

} // namespace

TEST_F(MigrationTest, GroupsRecipientsAndBlockListComeOver)
{
    const qint64 mine = addGroup(QStringLiteral("Mio"));
    addRow(mine, {{QStringLiteral("email"), QStringLiteral("mine@x.it")}});
    // A row in -1 that carries an earlier group id in id_grp_v3.
    addRow(-1, {{QStringLiteral("email"), QStringLiteral("binned@x.it")}, {QStringLiteral("id_grp_v3"), 10}});
    addRow(-2, {{QStringLiteral("email"), QStringLiteral("Already@x.it")}});
    const QString stage = staging();
    const Migration::Outcome o = apply(stage);
    ASSERT_EQ(o.status, ImportResult::Status::Completed) << o.error.toStdString();
    // All six staged groups arrive, the orphan and both "Doppio" groups included.
    EXPECT_EQ(o.groups, 6);
    EXPECT_EQ(o.recipients, 5);
    EXPECT_EQ(o.blocked, 2);
    const QStringList expected{QStringLiteral("Clienti=c@x.it"),
                               QStringLiteral("Clienti/Nord="),
                               QStringLiteral("Clienti/Nord/Milano=m@x.it"),
                               QStringLiteral("Doppio="),
                               QStringLiteral("Doppio="),
                               QStringLiteral("Orfano=o@x.it"),
                               QStringLiteral("-2:Already@x.it"),
                               QStringLiteral("-2:new-block@x.it"),
                               QStringLiteral("-2:spam@x.it"),
                               QStringLiteral("-1:binned@x.it"),
                               QStringLiteral("0:lost@x.it"),
                               QStringLiteral("0:root@x.it")};
    EXPECT_EQ(snapshot(), expected);
    // Values are cut to their columns and the flag kept; no surname comes over.
    EXPECT_EQ(count(QStringLiteral("id_grp >= 0 AND length(rgs) = 70 AND sel = 1 AND cog IS NULL")), 5);
    // The rows from old groups 0 and 77 both land in 0 and keep a value in id_grp_v3.
    EXPECT_EQ(count(QStringLiteral("id_grp = 0 AND id_grp_v3 IS NOT NULL")), 2);

    // A second run gives the same list: nothing more in the block list, the
    // recycled row stays where it is.
    const Migration::Outcome again = apply(stage);
    ASSERT_EQ(again.status, ImportResult::Status::Completed);
    EXPECT_EQ(again.blocked, 0);
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(MigrationTest, StopOrFailureLeavesTheListAsItWas)
{
    const qint64 mine = addGroup(QStringLiteral("Mio"));
    addRow(mine, {{QStringLiteral("email"), QStringLiteral("mine@x.it")}});
    const QStringList before = snapshot();
    const QString stage = staging();
    std::atomic_bool stop{false};
    QList<int> steps;
    // The stop is requested once progress reaches 70.
    const Migration::Outcome stopped = Migration::apply(db, stage, stop, [&](int p) {
        steps << p;
        if (p >= 70)
            stop = true;
    });
    EXPECT_EQ(stopped.status, ImportResult::Status::Stopped);
    // A stopped apply leaves groups and rows exactly as they were.
    EXPECT_EQ(snapshot(), before);

    const QString broken = writeFile(QStringLiteral("broken.db"), "not a database at all, just text");
    stop = false;
    // A file that is not a database makes apply fail with an error message.
    const Migration::Outcome failed = Migration::apply(db, broken, stop);
    EXPECT_EQ(failed.status, ImportResult::Status::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(snapshot(), before);
    // The list can still be written: nothing was left attached or open.
    EXPECT_EQ(apply(stage).status, ImportResult::Status::Completed);
}

TEST_F(ImportFixture, PreviousListIsFoundThroughItsPointerFile)
{
    const QString folder = scratch(QStringLiteral("Old"));
    QDir().mkpath(folder);
    QString path;
    QString error;
    // The pointer file pathDBase.imp is looked for in the folder.
    EXPECT_EQ(Migration::locate(folder, &path, &error), Migration::Located::NoPointerFile);
    platform::TextFile::writeLines(folder + QStringLiteral("/pathDBase.imp"), {QStringLiteral("x")});
    // A pointer file with one line is refused as bad.
    EXPECT_EQ(Migration::locate(folder, &path, &error), Migration::Located::BadPointerFile);
    platform::TextFile::writeLines(folder + QStringLiteral("/pathDBase.imp"),
                                   {QStringLiteral("x"), QStringLiteral("  xxx ")});
    // With this second line, locate reports folder/data.mdb, and reports it missing.
    EXPECT_EQ(Migration::locate(folder, &path, &error), Migration::Located::NoDatabase);
    EXPECT_EQ(path, folder + QStringLiteral("/data.mdb"));
    writeFile(QStringLiteral("Old/data.mdb"), "x");
    // Once data.mdb exists, locate succeeds, even with a trailing "/" on the folder.
    EXPECT_EQ(Migration::locate(folder + u'/', &path, &error), Migration::Located::Ok);
    const QString other = writeFile(QStringLiteral("elsewhere.mdb"), "x");
    platform::TextFile::writeLines(folder + QStringLiteral("/pathDBase.imp"), {QStringLiteral("x"), other});
    // A second line naming an existing file is taken as the path.
    EXPECT_EQ(Migration::locate(folder, &path, &error), Migration::Located::Ok);
    EXPECT_EQ(path, other);
}

TEST_F(ImportFixture, AnAccessFileThatIsNoPreviousListIsRefusedBeforeAnyChange)
{
    const QString mdb = sharedFixture(QStringLiteral("access"), QStringLiteral("nwind.mdb"));
    if (mdb.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/access/nwind.mdb is not there";
    QString error;
    const QString stage = scratch(QStringLiteral("stage.db"));
    // nwind.mdb has no tb_gruppi, so stage fails, names that table in its error and creates no
    // staging file.
    EXPECT_FALSE(Migration::stage(mdb, stage, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("tb_gruppi"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stage));
}
