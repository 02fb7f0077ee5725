/*
 * Tests for the group commands run against the fixture database: create, copy, rename, move, copy
 * and move of selected rows, dropping one recipient on a folder, splitting a group by field, and
 * the data part of deleting a branch. Folder ids follow the tree: 0 is the root, -1, -2 and -3 are
 * fixed folders, and positive ids are groups, whose keys are "K<id>". Failure is reported as id 0,
 * false, an empty list or a MoveRefusal value.
 */
#include "GroupsFixture.h"

#include "main/frame/ConfirmedActions.h"
#include "main/groups/GroupCommands.h"
#include "main/groups/GroupTree.h"
#include "tests/support/CaseName.h"

namespace {

using namespace GroupCommands;

class GroupCommandsTest : public GroupsFixture
{
};

TEST_F(GroupCommandsTest, CreateTrimsAndCutsTheName)
{
    // The name is trimmed, and parent 0 puts the group at the top level.
    const qint64 id = createGroup(db, QStringLiteral("  Clienti  "), 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(groupValue(id, QStringLiteral("nome")).toString(), QStringLiteral("Clienti"));
    EXPECT_EQ(groupValue(id, QStringLiteral("id_up")).toLongLong(), 0);
    // 60 characters are cut to 50.
    const qint64 sub = createGroup(db, QString(60, QLatin1Char('x')), id);
    ASSERT_GT(sub, 0);
    EXPECT_EQ(groupValue(sub, QStringLiteral("nome")).toString(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(groupValue(sub, QStringLiteral("id_up")).toLongLong(), id);
}

TEST_F(GroupCommandsTest, CreateRefusesEmptyNameAndMissingParent)
{
    EXPECT_EQ(createGroup(db, QStringLiteral("   "), 0), 0);
    EXPECT_EQ(createGroup(db, QString(), 0), 0);
    // Parent 42 does not exist, so nothing is created.
    EXPECT_EQ(createGroup(db, QStringLiteral("Lost"), 42), 0);
    EXPECT_EQ(groupCount(), 0);
}

TEST_F(GroupCommandsTest, CopyTakesEveryFieldOfTheGroupsOwnRows)
{
    const qint64 parent = addGroup(QStringLiteral("Parent"));
    const qint64 g = addGroup(QStringLiteral("Soci"), parent);
    const qint64 sub = addGroup(QStringLiteral("Sub"), g);
    // addFull fills every field, and the true marks this row as selected.
    const qint64 r = addFull(g, QStringLiteral("a"), true);
    addFull(g, QStringLiteral("b"));
    addFull(sub, QStringLiteral("c"));
    setField(r, QStringLiteral("delete_group_id"), 77);

    // The copy takes the name with "_Copy" added and the same parent. Only the group's own 2 rows
    // are copied, 1 of them selected, and the subgroup and its row are not.
    const Group copy = copyGroup(db, g);
    ASSERT_GT(copy.id, 0);
    EXPECT_EQ(copy.name, QStringLiteral("Soci_Copy"));
    EXPECT_EQ(copy.parent, parent);
    EXPECT_EQ(copy.total, 2);
    EXPECT_EQ(copy.selected, 1);
    EXPECT_EQ(groupValue(copy.id, QStringLiteral("id_up")).toLongLong(), parent);
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {copy.id}), 2);
    // Every one of the 28 fields and the send flag match the source row.
    const qint64 copied =
        platform::Database::scalar(
            db, QStringLiteral("SELECT id FROM tb_destinatari WHERE id_grp = ? AND email = 'a@x.it'"), {copy.id})
            .toLongLong();
    for (const char* f :
         {"rgs",    "piva",   "cog",   "nom",    "codfis", "ind",    "cap",    "loc",    "prov",   "tel",
          "fax",    "cell",   "email", "campo1", "campo2", "campo3", "campo4", "campo5", "campo6", "campo7",
          "campo8", "campo9", "data1", "data2",  "data3",  "ora1",   "ora2",   "ora3",   "sel"}) {
        const QString column = QString::fromLatin1(f);
        EXPECT_EQ(value(copied, column), value(r, column)) << f;
    }
    // The deletion marker set on the source row is not carried over to the copy.
    EXPECT_TRUE(value(copied, QStringLiteral("delete_group_id")).isNull());
    // The subgroup was not copied.
    EXPECT_EQ(groupCount(QStringLiteral("nome = 'Sub'")), 1);
}

TEST_F(GroupCommandsTest, CopyOfALongNameKeepsTheSuffixWithinTheWidth)
{
    const qint64 g = addGroup(QString(50, QLatin1Char('n')));
    const Group copy = copyGroup(db, g);
    ASSERT_GT(copy.id, 0);
    // 50 characters are already the maximum, so 45 characters plus "_Copy" make 50.
    EXPECT_EQ(copy.name.size(), 50);
    EXPECT_TRUE(copy.name.endsWith(QStringLiteral("_Copy")));
    // A missing source gives id 0.
    EXPECT_EQ(copyGroup(db, 999).id, 0);
}

TEST_F(GroupCommandsTest, RenameStoresTheCleanNameAndRefusesEmpty)
{
    const qint64 g = addGroup(QStringLiteral("Old"));
    QString stored;
    // The leading space is trimmed and the 60 characters are cut to 50. The stored name is
    // returned through the pointer.
    EXPECT_TRUE(renameGroup(db, g, QStringLiteral(" ") + QString(60, QLatin1Char('y')), &stored));
    EXPECT_EQ(stored, QString(50, QLatin1Char('y')));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), stored);
    // A blank name is refused and the previous name stays.
    EXPECT_FALSE(renameGroup(db, g, QStringLiteral("  ")));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), stored);
    // An apostrophe is stored as typed.
    EXPECT_TRUE(renameGroup(db, g, QStringLiteral("l'amico")));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), QStringLiteral("l'amico"));
    EXPECT_FALSE(renameGroup(db, 999, QStringLiteral("Ghost")));
}

TEST_F(GroupCommandsTest, MoveRefusesItselfAndDescendants)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    const qint64 b = addGroup(QStringLiteral("B"), a);
    const qint64 c = addGroup(QStringLiteral("C"), b);
    const qint64 d = addGroup(QStringLiteral("D"));
    // Each refusal leaves the group where it was, as the check of a's parent below shows.
    EXPECT_EQ(moveGroup(db, a, a), MoveRefusal::Itself);
    EXPECT_EQ(moveGroup(db, a, c), MoveRefusal::Descendant);
    EXPECT_EQ(moveGroup(db, a, 999), MoveRefusal::NoSuchTarget);
    EXPECT_EQ(moveGroup(db, 999, a), MoveRefusal::NoSuchGroup);
    EXPECT_EQ(groupValue(a, QStringLiteral("id_up")).toLongLong(), 0);
    EXPECT_EQ(moveGroup(db, a, d), MoveRefusal::None);
    EXPECT_EQ(groupValue(a, QStringLiteral("id_up")).toLongLong(), d);
    // To the top level (the root is a valid target).
    EXPECT_EQ(moveGroup(db, c, 0), MoveRefusal::None);
    EXPECT_EQ(groupValue(c, QStringLiteral("id_up")).toLongLong(), 0);
}

TEST_F(GroupCommandsTest, SelectedRowsAreCopiedWithEveryFieldAndMoved)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    const qint64 target = addGroup(QStringLiteral("Target"));
    const qint64 r = addFull(g, QStringLiteral("a"), true);
    addFull(0, QStringLiteral("b"), true);
    addFull(g, QStringLiteral("c"), false);
    add(-1, QStringLiteral("bin@x.it"), true);
    add(-2, QStringLiteral("block@x.it"), true);

    // Selected rows are copied from groups and from the root, 2 in total. Selected rows in -1 and
    // -2 are left out. The copies keep sel set.
    EXPECT_EQ(copySelected(db, target), 2);
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {target}), 2);
    const qint64 copied =
        platform::Database::scalar(
            db, QStringLiteral("SELECT id FROM tb_destinatari WHERE id_grp = ? AND email = 'a@x.it'"), {target})
            .toLongLong();
    for (const char* f : {"cog", "data1", "data3", "ora1", "ora3", "codfis", "cell", "sel"})
        EXPECT_EQ(value(copied, QString::fromLatin1(f)), value(r, QString::fromLatin1(f))) << f;

    // The copies are already in the target, so only the two originals move, and the target ends
    // with 4 rows.
    EXPECT_EQ(moveSelected(db, target), 2); // the two originals; the copies are already there
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {target}), 4);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = -2")), 1);
    // Target 555 does not exist, so nothing is copied.
    EXPECT_EQ(copySelected(db, 555), 0);
}

TEST_F(GroupCommandsTest, SelectAllTouchesEveryRow)
{
    add(0, QStringLiteral("a@x.it"));
    add(-1, QStringLiteral("b@x.it"));
    // The count includes the bin row, so every folder is affected.
    EXPECT_EQ(setAllSelection(db, true), 2);
    EXPECT_EQ(count(QStringLiteral("sel <> 0")), 2);
    EXPECT_EQ(setAllSelection(db, false), 2);
    EXPECT_EQ(count(QStringLiteral("sel <> 0")), 0);
}

struct DropCase
{
    const char* name;
    // Written as K%1, the key takes the new group's id.
    const char* key; // %1 stands for the group's id
    // Folder 1 in a case means the group created in the test, not id 1.
    qint64 folder;   // -100: refused
};

class RecipientDropTest : public GroupsFixture, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(RecipientDropTest, MovesOneRowIntoTheFolder)
{
    const DropCase& c = GetParam();
    const qint64 g = addGroup(QStringLiteral("G"));
    const qint64 other = addGroup(QStringLiteral("Other"));
    const qint64 r = add(other, QStringLiteral("a@x.it"), true);
    // The deletion marker and the selection must survive the move, as the checks below show.
    setField(r, QStringLiteral("delete_group_id"), 5);
    add(other, QStringLiteral("b@x.it"));
    const QString key = QString::fromLatin1(c.key).arg(g);
    const bool moved = moveRecipient(db, r, key);
    const qint64 expected = c.folder == 1 ? g : c.folder;
    if (c.folder == -100) {
        EXPECT_FALSE(moved);
        EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), other);
    } else {
        EXPECT_TRUE(moved);
        EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), expected);
    }
    EXPECT_EQ(value(r, QStringLiteral("sel")).toLongLong(), 1);
    EXPECT_EQ(value(r, QStringLiteral("delete_group_id")).toLongLong(), 5);
    // A refused drop leaves both rows in "Other". A move leaves one.
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {other}), c.folder == -100 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, RecipientDropTest,
                         ::testing::Values(DropCase{"Bin", "C0", -1}, DropCase{"BlockList", "B0", -2},
                                           DropCase{"Subscriptions", "S0", -3}, DropCase{"Group", "K%1", 1},
                                           DropCase{"Root", "K0", 0}, DropCase{"Search", "T0", -100},
                                           DropCase{"MissingGroup", "K999", -100}, DropCase{"Garbage", "X1", -100}),
                         testsupport::CaseName());

TEST_F(GroupCommandsTest, LargeRecipientIdIsDroppedExactly)
{
    // A fixed id of 12345678 checks that the id passes through exactly, with no loss of precision.
    platform::Database::exec(
        db, QStringLiteral("INSERT INTO tb_destinatari (id, id_grp, email) VALUES (12345678, 0, 'x')"));
    add(0, QStringLiteral("y"));
    const qint64 g = addGroup(QStringLiteral("G"));
    EXPECT_TRUE(moveRecipient(db, 12345678, GroupTree::groupKey(g)));
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {g}), 1);
    EXPECT_EQ(value(12345678, QStringLiteral("id_grp")).toLongLong(), g);
}

TEST_F(GroupCommandsTest, RecipientDropTellsTheFolderTheRowLeft)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    const qint64 r = add(-2, QStringLiteral("x@x.it"));
    qint64 from = 99;
    // The folder the row left, -2 here, is written through the pointer.
    EXPECT_TRUE(moveRecipient(db, r, GroupTree::groupKey(g), &from));
    EXPECT_EQ(from, -2);
    // A row that is not there moves nothing and tells nothing.
    from = 99;
    // A row that does not exist returns false, leaves the pointer's value alone and puts nothing
    // in the bin.
    EXPECT_FALSE(moveRecipient(db, 424242, QStringLiteral("C0"), &from));
    EXPECT_EQ(from, 99);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 0);
}

// ---- split

TEST_F(GroupCommandsTest, SplitMakesOneGroupPerExactValue)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 sub = addGroup(QStringLiteral("Existing"), g);
    add(g, QStringLiteral("1@x"), false, QStringLiteral("Roma"));
    add(g, QStringLiteral("2@x"), true, QStringLiteral("Roma"));
    add(g, QStringLiteral("3@x"), false, QStringLiteral("ROMA"));
    add(g, QStringLiteral("4@x"), false, QStringLiteral("l'Aquila"));
    add(g, QStringLiteral("5@x"), false, QStringLiteral("  Bari"));
    add(g, QStringLiteral("6@x"), false, QString());
    add(g, QStringLiteral("7@x"), false, QStringLiteral("   "));
    add(g, QStringLiteral("8@x"), false, QString(60, QLatin1Char('L')));
    add(sub, QStringLiteral("9@x"), false, QStringLiteral("Roma"));
    add(0, QStringLiteral("10@x"), false, QStringLiteral("Roma"));

    // The split makes five groups under g: "Roma" and "ROMA" stay apart, "  Bari" becomes "Bari",
    // 60 L characters become 50, and "l'Aquila" is kept as is. "Roma" takes two rows, one of them
    // selected.
    const QList<Group> made = split(db, g, QStringLiteral("rgs"));
    ASSERT_EQ(made.size(), 5);
    QStringList names;
    for (const Group& m : made) {
        names << m.name;
        EXPECT_EQ(m.parent, g);
        EXPECT_EQ(groupValue(m.id, QStringLiteral("id_up")).toLongLong(), g);
        EXPECT_EQ(groupValue(m.id, QStringLiteral("nome")).toString(), m.name);
        EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {m.id}), m.total);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Roma")));
    EXPECT_TRUE(names.contains(QStringLiteral("ROMA")));
    EXPECT_TRUE(names.contains(QStringLiteral("l'Aquila")));
    EXPECT_TRUE(names.contains(QStringLiteral("Bari")));
    EXPECT_TRUE(names.contains(QString(50, QLatin1Char('L'))));
    for (const Group& m : made) {
        if (m.name == QLatin1String("Roma")) {
            EXPECT_EQ(m.total, 2);
            EXPECT_EQ(m.selected, 1);
        } else {
            EXPECT_EQ(m.total, 1) << m.name.toStdString();
        }
    }
    // Empty and blank values stay; the subgroup and the root are untouched.
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {g}), 2);
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {sub}), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 1);
    EXPECT_EQ(orphanRows(), 0);

    // A second split finds only the empty values left behind.
    EXPECT_TRUE(split(db, g, QStringLiteral("rgs")).isEmpty());
}

TEST_F(GroupCommandsTest, SplitOfTheRootMakesTopLevelGroups)
{
    add(0, QStringLiteral("1@x"), false, QStringLiteral("A"));
    platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET cap = '10100'"));
    // Splitting folder 0 makes top-level groups and leaves the root empty.
    const QList<Group> made = split(db, 0, QStringLiteral("cap"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.at(0).parent, 0);
    EXPECT_EQ(made.at(0).name, QStringLiteral("10100"));
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 0);
}

TEST_F(GroupCommandsTest, SplitRefusesUnknownFieldsAndFolders)
{
    add(0, QStringLiteral("1@x"), false, QStringLiteral("A"));
    // A field name holding SQL is refused, and so is "email", which is not a field the split
    // accepts. Folder 77 does not exist. No group is made in any of these cases.
    EXPECT_TRUE(split(db, 0, QStringLiteral("email; DROP TABLE tb_gruppi")).isEmpty());
    EXPECT_TRUE(split(db, 0, QStringLiteral("email")).isEmpty());
    EXPECT_TRUE(split(db, 77, QStringLiteral("rgs")).isEmpty());
    EXPECT_EQ(groupCount(), 0);
}

// ---- deletion (the confirmed action's data part)

TEST_F(GroupCommandsTest, DeletingABranchLeavesNoOrphans)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    const qint64 b = addGroup(QStringLiteral("B"), a);
    const qint64 c = addGroup(QStringLiteral("C"), b);
    const qint64 keep = addGroup(QStringLiteral("Keep"));
    add(a, QStringLiteral("a@x"));
    add(b, QStringLiteral("b@x"));
    const qint64 rc = add(c, QStringLiteral("c@x"));
    add(keep, QStringLiteral("c@x"));
    QString parentKey;
    // Deleting A removes A, B and C and reports the parent key K0. Their 3 rows go to the bin,
    // each marked with the id and name of its own group, so rc records C. The row in "Keep" stays.
    const QList<qint64> gone = ConfirmedActions::EliminaNodiRecorsivi(db, a, &parentKey);
    EXPECT_EQ(gone.size(), 3);
    EXPECT_EQ(parentKey, QStringLiteral("K0"));
    EXPECT_EQ(groupCount(), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 3);
    EXPECT_EQ(value(rc, QStringLiteral("delete_group_id")).toLongLong(), c);
    EXPECT_EQ(value(rc, QStringLiteral("delete_group_nome")).toString(), QStringLiteral("C"));
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {keep}), 1);
    EXPECT_EQ(orphanRows(), 0);
}

} // namespace
