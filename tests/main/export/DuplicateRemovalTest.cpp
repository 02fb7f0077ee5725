/*
 * Checks DuplicateRemoval, which deletes rows of tb_destinatari that repeat a value of one picker
 * field, keeping the newest row of each value and ignoring the case of every letter.
 * removeInDatabase covers the whole list and removeInFolder one id_grp; both return the number of
 * rows removed and never count nulls. The whole-list scope leaves block-list rows, id_grp -2,
 * alone. EliminaDoppiGruppo and EliminaDoppiDatabase wrap the removal with calls to the
 * ListCleaningHooks callbacks, which recordHooks swaps for recorders of the call order.
 * Parameterised suites cover letter case in several scripts, each picker field, and which commands
 * each tree node enables.
 */
#include "main/export/DuplicateRemoval.h"
#include "main/export/ListCheckpoint.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/RecipientFields.h"
#include "platform/Database.h"
#include "tests/main/export/ListFixture.h"
#include "tests/support/CaseName.h"

#include <QStringList>

namespace {

using Ids = QList<qint64>;

class DuplicateRemovalTest : public ListFixture
{
protected:
    // Records every hook call in order.
    void recordHooks()
    {
        // The hooks live on one shared instance, and each lambda captures this, so the recorders
        // read the fixture's nodeKey and append to its calls.
        ListCleaningHooks& h = ListCleaningHooks::instance();
        h.currentNodeKey = [this] { return nodeKey; };
        h.openFolder = [this](const QString& key) { calls << QStringLiteral("open:") + key; };
        h.refreshGrid = [this] { calls << QStringLiteral("grid"); };
        h.hideDuplicatePane = [this] { calls << QStringLiteral("pane"); };
        h.refreshBlockListLabel = [this] { calls << QStringLiteral("label"); };
        // showDuplicateResult is recorded as done or error depending on whether its error text is
        // empty.
        h.showDuplicateResult = [this](const QString& error, QObject*) {
            calls << (error.isEmpty() ? QStringLiteral("done") : QStringLiteral("error"));
        };
    }
    // K0 is the key that the root case of CommandEnablingTest uses.
    QString nodeKey = QStringLiteral("K0");
    QStringList calls;
};

} // namespace

TEST_F(DuplicateRemovalTest, NewestRowOfEachValueSurvivesWithoutRegardToCase)
{
    const qint64 a1 = addEmail(1, QStringLiteral("anna@example.com"));
    const qint64 a2 = addEmail(2, QStringLiteral("ANNA@example.COM"));
    const qint64 b1 = addEmail(1, QStringLiteral("bruno@example.com"));
    const qint64 a3 = addEmail(0, QStringLiteral("Anna@Example.com"));
    const qint64 c1 = addEmail(3, QStringLiteral("carla@example.com"));
    Q_UNUSED(a1);
    Q_UNUSED(a2);

    // a1 and a2 repeat a3 in other cases and folders, and a3 is the newest, so two rows go.
    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email")), 2);
    EXPECT_EQ(allIds(), (Ids{b1, a3, c1}));
}

TEST_F(DuplicateRemovalTest, NullsAreNoValueAndStay)
{
    const qint64 n1 = addEmail(1, QVariant(QMetaType(QMetaType::QString)));
    const qint64 n2 = addEmail(1, QVariant(QMetaType(QMetaType::QString)));
    const qint64 n3 = addEmail(2, QVariant(QMetaType(QMetaType::QString)));

    // Null is no value, so null rows never count as repeats in either scope.
    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email")), 0);
    EXPECT_EQ(DuplicateRemoval::removeInFolder(db, QStringLiteral("email"), 1), 0);
    EXPECT_EQ(allIds(), (Ids{n1, n2, n3}));
}

TEST_F(DuplicateRemovalTest, EmptyTextIsAValueButBlanksMakeAnotherValue)
{
    addEmail(1, QStringLiteral(""));
    const qint64 e2 = addEmail(1, QStringLiteral(""));
    const qint64 spaced = addEmail(1, QStringLiteral(" x@y.it"));
    const qint64 plain = addEmail(1, QStringLiteral("x@y.it"));

    EXPECT_EQ(DuplicateRemoval::removeInFolder(db, QStringLiteral("email"), 1), 1);
    EXPECT_EQ(allIds(), (Ids{e2, spaced, plain}));
}

TEST_F(DuplicateRemovalTest, ValueWithSingleQuoteIsMatched)
{
    addRow(1, {{QStringLiteral("rgs"), QStringLiteral("L'Oréal")}});
    addRow(1, {{QStringLiteral("rgs"), QStringLiteral("l'oréal")}});
    // The case of every letter is ignored: "É" and "é" are one letter.
    const qint64 newest = addRow(1, {{QStringLiteral("rgs"), QStringLiteral("L'ORÉAL")}});
    const qint64 other = addRow(1, {{QStringLiteral("rgs"), QStringLiteral("L'Oreal")}});

    // Three rows spell one value, so the two older ones go; "L'Oreal" without the accent differs
    // by more than case.
    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("rgs")), 2);
    EXPECT_EQ(allIds(), (Ids{newest, other}));
}

struct LetterCase
{
    const char* name;
    const char* field;
    const char* older; // repeated by newer in another letter case
    const char* newer;
    const char* apart; // differs by more than letter case: stays
};

class DuplicateLetterCaseTest : public DuplicateRemovalTest, public ::testing::WithParamInterface<LetterCase>
{
};

// Every letter's case is ignored, not only A-Z's, in the whole list and in a
// folder alike.
TEST_P(DuplicateLetterCaseTest, RepeatsInAnotherLetterCaseAreRemoved)
{
    const LetterCase& c = GetParam();
    const QString field = QString::fromLatin1(c.field);
    // Each pass starts from an empty table. In the whole-list pass, newer sits in folder 8, so the
    // match must cross folders; in the folder pass all three rows share folder 7.
    for (const bool wholeList : {true, false}) {
        platform::Database::exec(db, QStringLiteral("DELETE FROM tb_destinatari"));
        addRow(7, {{field, QString::fromUtf8(c.older)}});
        const qint64 apart = addRow(7, {{field, QString::fromUtf8(c.apart)}});
        const qint64 newer = addRow(wholeList ? 8 : 7, {{field, QString::fromUtf8(c.newer)}});
        const qint64 removed =
            wholeList ? DuplicateRemoval::removeInDatabase(db, field) : DuplicateRemoval::removeInFolder(db, field, 7);
        EXPECT_EQ(removed, 1) << (wholeList ? "whole list" : "folder");
        EXPECT_EQ(allIds(), (Ids{apart, newer})) << (wholeList ? "whole list" : "folder");
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, DuplicateLetterCaseTest,
                         ::testing::Values(LetterCase{"umlautAddress", "email", "\xC3\x84rzte@praxis.de",
                                                      "\xC3\xA4rzte@PRAXIS.de", "arzte@praxis.de"},
                                           LetterCase{"cyrillicAddress", "email",
                                                      "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD@example.ru",
                                                      "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD@example.ru", "ivan@example.ru"},
                                           LetterCase{"accentedTown", "loc", "CITT\xC3\x80 DI CASTELLO",
                                                      "citt\xC3\xA0 di castello", "citta di castello"},
                                           LetterCase{"greekCompany", "rgs", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91",
                                                      "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", "sofia"}),
                         testsupport::CaseName());

TEST_F(DuplicateRemovalTest, FoldedAddressesLeaveTheBlockListAlone)
{
    const qint64 blocked = addEmail(-2, QStringLiteral("\u00c4RZTE@praxis.de"));
    addEmail(1, QStringLiteral("\u00e4rzte@praxis.de"));
    const qint64 newest = addEmail(2, QStringLiteral("\u00c4rzte@Praxis.de"));
    const qint64 blockedToo = addEmail(-2, QStringLiteral("\u00e4rzte@praxis.de"));

    // Only the folder 1 row goes. The two block-list rows repeat the newest row and each other,
    // yet they are neither removed nor counted as the newer repeat.
    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email")), 1);
    EXPECT_EQ(allIds(), (Ids{blocked, newest, blockedToo}));
}

TEST_F(DuplicateRemovalTest, WholeListLeavesTheBlockListAlone)
{
    // Blocked first, then subscribed again: both rows stay, so the address stays blocked.
    const qint64 blockedOld = addEmail(-2, QStringLiteral("spam@example.com"));
    const qint64 groupNew = addEmail(1, QStringLiteral("spam@example.com"));
    // In a group first, blocked later.
    const qint64 groupOld = addEmail(1, QStringLiteral("late@example.com"));
    const qint64 blockedNew = addEmail(-2, QStringLiteral("LATE@example.com"));
    // Repeats inside the block list are the block-list cleaning's business.
    const qint64 twiceA = addEmail(-2, QStringLiteral("twice@example.com"));
    const qint64 twiceB = addEmail(-2, QStringLiteral("twice@example.com"));
    // Other folders count as the groups do.
    addEmail(-1, QStringLiteral("trash@example.com"));
    const qint64 newSub = addEmail(-3, QStringLiteral("trash@example.com"));

    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email")), 1);
    EXPECT_EQ(allIds(), (Ids{blockedOld, groupNew, groupOld, blockedNew, twiceA, twiceB, newSub}));
}

TEST_F(DuplicateRemovalTest, FolderScopeTouchesOnlyThatFolder)
{
    addEmail(5, QStringLiteral("a@b.it"));
    const qint64 keep5 = addEmail(5, QStringLiteral("a@b.it"));
    const qint64 sub1 = addEmail(6, QStringLiteral("a@b.it")); // a subgroup is another folder
    const qint64 sub2 = addEmail(6, QStringLiteral("a@b.it"));
    const qint64 root = addEmail(0, QStringLiteral("a@b.it"));

    // The older folder 5 row is the only repeat inside that folder.
    EXPECT_EQ(DuplicateRemoval::removeInFolder(db, QStringLiteral("email"), 5), 1);
    EXPECT_EQ(allIds(), (Ids{keep5, sub1, sub2, root}));
}

TEST_F(DuplicateRemovalTest, FieldOutsideThePickerIsRefused)
{
    addRow(1, {{QStringLiteral("cog"), QStringLiteral("Rossi")}});
    addRow(1, {{QStringLiteral("cog"), QStringLiteral("Rossi")}});
    // cog is outside the picker, and the second name is email followed by more SQL text. Both
    // throw invalid_argument, and the count stays at 2.
    EXPECT_THROW(DuplicateRemoval::removeInDatabase(db, QStringLiteral("cog")), std::invalid_argument);
    EXPECT_THROW(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email; DROP TABLE tb_destinatari")),
                 std::invalid_argument);
    EXPECT_EQ(count(), 2);
}

struct FieldCase
{
    const char* name;
    int index;
};

class DuplicateFieldTest : public DuplicateRemovalTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(DuplicateFieldTest, EveryPickerFieldRemovesItsRepeats)
{
    // duplicateFieldAt counts from 1, so index 1 is email and indices 13 and 21 are campo1 and
    // campo9.
    const QString field = RecipientFields::duplicateFieldAt(GetParam().index);
    ASSERT_EQ(field, QString::fromLatin1(GetParam().name));
    addRow(4, {{field, QStringLiteral("Valore")}});
    const qint64 other = addRow(4, {{field, QStringLiteral("altro")}});
    // VALORE repeats Valore in another case, so the older Valore goes.
    const qint64 newest = addRow(4, {{field, QStringLiteral("VALORE")}});
    EXPECT_EQ(DuplicateRemoval::removeInFolder(db, field, 4), 1);
    EXPECT_EQ(allIds(), (Ids{other, newest}));
}

INSTANTIATE_TEST_SUITE_P(Fields, DuplicateFieldTest,
                         ::testing::Values(FieldCase{"email", 1}, FieldCase{"rgs", 2}, FieldCase{"nom", 3},
                                           FieldCase{"piva", 4}, FieldCase{"cell", 12}, FieldCase{"campo1", 13},
                                           FieldCase{"campo9", 21}),
                         testsupport::CaseName());

TEST_F(DuplicateRemovalTest, PickerHasTwentyOneFieldsWithoutSurnameDatesAndTimes)
{
    EXPECT_EQ(RecipientFields::duplicateFields().size(), 21);
    EXPECT_FALSE(RecipientFields::isDuplicateField(QStringLiteral("cog")));
    EXPECT_FALSE(RecipientFields::isDuplicateField(QStringLiteral("data1")));
    EXPECT_FALSE(RecipientFields::isDuplicateField(QStringLiteral("ora3")));
    // Positions outside 1 to 21, such as 0 and 22, give an empty name.
    EXPECT_TRUE(RecipientFields::duplicateFieldAt(0).isEmpty());
    EXPECT_TRUE(RecipientFields::duplicateFieldAt(22).isEmpty());
}

TEST_F(DuplicateRemovalTest, EndOfMailingCleansTheBlockListSilently)
{
    recordHooks();
    addEmail(-2, QStringLiteral("x@y.it"));
    const qint64 keep = addEmail(-2, QStringLiteral("X@Y.IT"));
    const qint64 group = addEmail(1, QStringLiteral("x@y.it"));
    const qint64 group2 = addEmail(1, QStringLiteral("x@y.it"));

    // BlockList as the folder cleans the block list itself: the older of the two case variants
    // goes, and the folder 1 repeats are untouched. The block-list node B0 is opened first; with
    // false as the last argument no showDuplicateResult call follows label.
    QString folder = DuplicateRemoval::BlockList;
    const auto out = DuplicateRemoval::EliminaDoppiGruppo(db, QStringLiteral("email"), folder, false);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.removed, 1);
    EXPECT_EQ(allIds(), (Ids{keep, group, group2}));
    EXPECT_EQ(calls, texts({"open:B0", "grid", "pane", "label"}));
}

TEST_F(DuplicateRemovalTest, CurrentFolderIsTheSelectedGroupAndIsHandedBack)
{
    recordHooks();
    nodeKey = QStringLiteral("K12");
    addEmail(12, QStringLiteral("a@b.it"));
    const qint64 keep = addEmail(12, QStringLiteral("a@b.it"));
    const qint64 other = addEmail(13, QStringLiteral("a@b.it"));

    QString folder = DuplicateRemoval::CurrentFolder;
    // CurrentFolder takes the folder from the selected node K12 and writes "12" back; the folder
    // 13 row stays. No node is opened, and done is reported because the last argument is true.
    const auto out = DuplicateRemoval::EliminaDoppiGruppo(db, QStringLiteral("email"), folder, true);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(folder, QStringLiteral("12"));
    EXPECT_EQ(allIds(), (Ids{keep, other}));
    EXPECT_EQ(calls, texts({"grid", "pane", "label", "done"}));
}

TEST_F(DuplicateRemovalTest, SearchResultsNodeRunsNothing)
{
    recordHooks();
    nodeKey = QStringLiteral("T0");
    addEmail(0, QStringLiteral("a@b.it"));
    addEmail(0, QStringLiteral("a@b.it"));

    QString folder = DuplicateRemoval::CurrentFolder;
    // On T0, the search node in CommandEnablingTest, ran is false, folder keeps CurrentFolder,
    // both rows stay and no hook is called.
    const auto out = DuplicateRemoval::EliminaDoppiGruppo(db, QStringLiteral("email"), folder, true);
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(folder, DuplicateRemoval::CurrentFolder);
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DuplicateRemovalTest, WholeListCommandRefreshesAndReports)
{
    recordHooks();
    addEmail(1, QStringLiteral("a@b.it"));
    addEmail(2, QStringLiteral("a@b.it"));
    // The whole-list command refreshes the grid and the pane and reports done, with no block-list
    // label refresh in between.
    const auto out = DuplicateRemoval::EliminaDoppiDatabase(db, QStringLiteral("email"), true);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.removed, 1);
    EXPECT_EQ(calls, texts({"grid", "pane", "done"}));
}

TEST_F(DuplicateRemovalTest, FailureIsReportedNotThrown)
{
    recordHooks();
    addEmail(1, QStringLiteral("a@b.it"));
    QString folder = QStringLiteral("1");
    // An unknown field, which removeInDatabase would throw on, here comes back as ran with an
    // error text, and only the error report runs.
    auto out = DuplicateRemoval::EliminaDoppiGruppo(db, QStringLiteral("nonexistent"), folder, true);
    EXPECT_TRUE(out.ran);
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(calls, texts({"error"}));

    calls.clear();
    folder = QStringLiteral("1 OR 1=1");
    // A folder text that is not a plain group number also fails; with false as the last argument
    // not even the error is reported.
    out = DuplicateRemoval::EliminaDoppiGruppo(db, QStringLiteral("email"), folder, false);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(count(), 1);
}

struct NodeCase
{
    const char* name;
    const char* key;
    bool database;
    bool folder;
};

class CommandEnablingTest : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(CommandEnablingTest, CommandsFollowTheCurrentNode)
{
    const QString key = QString::fromLatin1(GetParam().key);
    // Only root K0 enables the whole-list command, and only a group node such as K12 enables the
    // folder command. The recycle, subscriptions, block-list and search nodes, a K with no number
    // and an empty key enable neither.
    EXPECT_EQ(DuplicateRemoval::databaseCommandAvailable(key), GetParam().database);
    EXPECT_EQ(DuplicateRemoval::folderCommandAvailable(key), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, CommandEnablingTest,
    ::testing::Values(NodeCase{"root", "K0", true, false}, NodeCase{"group", "K12", false, true},
                      NodeCase{"recycle", "C0", false, false}, NodeCase{"subscriptions", "S0", false, false},
                      NodeCase{"blocklist", "B0", false, false}, NodeCase{"search", "T0", false, false},
                      NodeCase{"garbage", "Kx", false, false}, NodeCase{"empty", "", false, false}),
    testsupport::CaseName());

TEST_F(DuplicateRemovalTest, RepeatsAroundABlockedAddressKeepTheNewestGroupRowAndTheConnectionSettings)
{
    // Both settings are read before the removal so they can be compared after it.
    const QVariant cache = platform::Database::scalar(db, QStringLiteral("PRAGMA cache_size"));
    const QVariant autoCheckpoint = platform::Database::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint"));
    const qint64 first = addEmail(1, QStringLiteral("x@example.com"));
    const qint64 blocked = addEmail(-2, QStringLiteral("X@example.com"));
    const qint64 second = addEmail(2, QStringLiteral("x@EXAMPLE.com"));
    const qint64 blockedLater = addEmail(-2, QStringLiteral("x@example.com"));
    Q_UNUSED(first);

    // first is the only row removed: second is newer and repeats it in another case and folder.
    // The block-list rows around them are neither removed nor counted as the newer repeat.
    EXPECT_EQ(DuplicateRemoval::removeInDatabase(db, QStringLiteral("email")), 1);
    EXPECT_EQ(allIds(), (Ids{blocked, second, blockedLater}));
    // waitForAll lets any ListCheckpoint work still running end before the settings are read
    // again.
    ListCheckpoint::waitForAll();
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA cache_size")), cache);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint")), autoCheckpoint);
}
