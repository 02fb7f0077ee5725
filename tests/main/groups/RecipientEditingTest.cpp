/*
 * Tests the data layer of the recipient editor directly against the fixture database, without
 * windows. load reads a recipient into a Recipient, with values keyed by column. saveFields writes
 * the values back with trimming, width cuts and date and time checks. saveSel writes only the
 * selection. shownValue and storedValue convert single values the way the editor shows and saves
 * them. A parameterised suite covers checkCaption for renaming a free field.
 */
#include "GroupsFixture.h"

#include "main/groups/RecipientEditing.h"
#include "tests/support/CaseName.h"

namespace {

using namespace RecipientEditing;

class RecipientEditingTest : public GroupsFixture
{
};

TEST_F(RecipientEditingTest, LoadsEveryFieldTrimmedWithTheGroupName)
{
    const qint64 g = addGroup(QStringLiteral("Fornitori"));
    const qint64 id = addFull(g, QStringLiteral("a"), true);
    setField(id, QStringLiteral("rgs"), QStringLiteral("  Acme  "));
    // A null QString variant writes SQL NULL into the date and time columns.
    setField(id, QStringLiteral("data2"), QVariant(QMetaType::fromType<QString>()));
    setField(id, QStringLiteral("ora2"), QVariant(QMetaType::fromType<QString>()));
    Recipient r;
    QString error;
    ASSERT_TRUE(load(db, id, &r, &error)) << error.toStdString();
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.folder, g);
    EXPECT_TRUE(r.sel);
    EXPECT_EQ(r.values.value(QStringLiteral("rgs")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(r.values.value(QStringLiteral("email")).toString(), QStringLiteral("a@x.it"));
    EXPECT_EQ(r.values.value(QStringLiteral("campo9")).toString(), QStringLiteral("c9"));
    EXPECT_EQ(r.values.value(QStringLiteral("data1")).toDate(), QDate(2024, 1, 2));
    // A NULL date loads as NoDate, and a NULL time as an empty string.
    EXPECT_EQ(r.values.value(QStringLiteral("data2")).toDate(), NoDate);
    EXPECT_EQ(r.values.value(QStringLiteral("ora1")).toString(), QStringLiteral("8:30:00"));
    EXPECT_EQ(r.values.value(QStringLiteral("ora2")).toString(), QString());
    EXPECT_EQ(r.groupName, QStringLiteral("Fornitori"));
    // The 28 fields are all present; id, folder and sel are kept outside values.
    EXPECT_EQ(r.values.size(), 28);
}

TEST_F(RecipientEditingTest, OutsideGroupsTheNameIsTheList)
{
    // The root (0) and folders -1, -2 and -3 all report the list's name instead of a group name.
    for (qint64 folder : {0, -1, -2, -3}) {
        const qint64 id = add(folder, QStringLiteral("x@x.it"));
        Recipient r;
        ASSERT_TRUE(load(db, id, &r));
        EXPECT_EQ(r.groupName, QStringLiteral("Database Mailing")) << folder;
    }
}

TEST_F(RecipientEditingTest, MissingRowLoadsNothing)
{
    Recipient r;
    r.id = 7;
    r.groupName = QStringLiteral("before");
    QString error;
    // A failed load fills error and leaves every member of r as it was.
    EXPECT_FALSE(load(db, 12345, &r, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.groupName, QStringLiteral("before"));
}

TEST_F(RecipientEditingTest, LoadingTwiceGivesTheSameValues)
{
    const qint64 id = addFull(0, QStringLiteral("a"));
    Recipient a;
    Recipient b;
    ASSERT_TRUE(load(db, id, &a));
    ASSERT_TRUE(load(db, id, &b));
    EXPECT_EQ(a.values, b.values);
}

TEST_F(RecipientEditingTest, SaveWritesAllFieldsCutToWidthAndBound)
{
    const qint64 id = addFull(0, QStringLiteral("a"));
    Recipient r;
    ASSERT_TRUE(load(db, id, &r));
    QHash<QString, QVariant> v = r.values;
    // "O'" plus 68 x's is exactly the 70-character width of rgs, so "tail" is cut away. The quote
    // survives unharmed.
    QString longWithQuote = QStringLiteral("O'") + QString(68, QLatin1Char('x'));
    v.insert(QStringLiteral("rgs"), longWithQuote + QStringLiteral("tail"));
    // A value of only blanks is stored as NULL.
    v.insert(QStringLiteral("cog"), QStringLiteral("   "));
    // cap keeps its first 10 characters, so "1234567890123" becomes "1234567890".
    v.insert(QStringLiteral("cap"), QStringLiteral("1234567890123"));
    v.insert(QStringLiteral("data1"), NoDate);
    v.insert(QStringLiteral("data2"), QDate(2025, 12, 31));
    // 25:00:00 and the blank mask "__:__:__" both become NULL, and 7:05:09 is stored zero-padded
    // as 07:05:09.
    v.insert(QStringLiteral("ora1"), QStringLiteral("25:00:00"));
    v.insert(QStringLiteral("ora2"), QStringLiteral("__:__:__"));
    v.insert(QStringLiteral("ora3"), QStringLiteral("7:05:09"));
    ASSERT_TRUE(saveFields(db, id, v));
    EXPECT_EQ(value(id, QStringLiteral("rgs")).toString(), longWithQuote);
    EXPECT_TRUE(value(id, QStringLiteral("cog")).isNull());
    EXPECT_EQ(value(id, QStringLiteral("cap")).toString(), QStringLiteral("1234567890"));
    EXPECT_TRUE(value(id, QStringLiteral("data1")).isNull());
    EXPECT_EQ(value(id, QStringLiteral("data2")).toString(), QStringLiteral("2025-12-31"));
    EXPECT_TRUE(value(id, QStringLiteral("ora1")).isNull());
    EXPECT_TRUE(value(id, QStringLiteral("ora2")).isNull());
    EXPECT_EQ(value(id, QStringLiteral("ora3")).toString(), QStringLiteral("07:05:09"));
    // Untouched fields keep their values; sel is not part of the save.
    EXPECT_EQ(value(id, QStringLiteral("campo5")).toString(), QStringLiteral("c5"));
    EXPECT_EQ(value(id, QStringLiteral("sel")).toLongLong(), 0);
    // Saving to an id with no row returns false.
    EXPECT_FALSE(saveFields(db, 9999, v));
}

TEST_F(RecipientEditingTest, SelIsSavedOnItsOwn)
{
    const qint64 id = add(0, QStringLiteral("a@x.it"));
    ASSERT_TRUE(saveSel(db, id, true));
    EXPECT_EQ(value(id, QStringLiteral("sel")).toLongLong(), 1);
    ASSERT_TRUE(saveSel(db, id, false));
    EXPECT_EQ(value(id, QStringLiteral("sel")).toLongLong(), 0);
    EXPECT_FALSE(saveSel(db, 9999, true));
}

TEST(RecipientEditingValueTest, ShownValuesFollowTheSave)
{
    // The shown value is cut like the stored one: a leading blank and 19 digits keep 15
    // characters, blank included, so no trimming happens before the cut.
    EXPECT_EQ(shownValue(QStringLiteral("tel"), QStringLiteral(" 0123456789012345678")).toString(),
              QStringLiteral(" 01234567890123"));
    EXPECT_EQ(shownValue(QStringLiteral("data1"), NoDate).toString(), QString());
    // "9.5" is read as 9 hours 5 minutes, shown as 9:05:00 and stored as 09:05:00; text that is
    // not a time shows empty.
    EXPECT_EQ(shownValue(QStringLiteral("ora1"), QStringLiteral("9.5")).toString(), QStringLiteral("9:05:00"));
    EXPECT_EQ(shownValue(QStringLiteral("ora1"), QStringLiteral("nonsense")).toString(), QString());
    EXPECT_EQ(storedValue(QStringLiteral("ora1"), QStringLiteral("9.5")).toString(), QStringLiteral("09:05:00"));
}

struct CaptionCase
{
    const char* name;
    const char* proposed;
    CaptionCheck expected;
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P(CaptionTest, ChecksANewFreeFieldCaption)
{
    // The field being renamed is "Campo 1"; the captions in use belong to other fields.
    const QStringList inUse = {QStringLiteral("E-mail"), QStringLiteral("Campo 2"), QStringLiteral("Group name")};
    EXPECT_EQ(checkCaption(QStringLiteral("Campo 1"), QString::fromUtf8(GetParam().proposed), inUse),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionTest,
                         ::testing::Values(CaptionCase{"Same", "Campo 1", CaptionCheck::Unchanged},
                                           CaptionCase{"Empty", "", CaptionCheck::Empty},
                                           CaptionCase{"Blanks", "   ", CaptionCheck::Empty},
                                           CaptionCase{"EmailCaption", "E-mail", CaptionCheck::InUse},
                                           CaptionCase{"OtherFreeField", "campo 2", CaptionCheck::InUse},
                                           CaptionCase{"GroupName", "Group name", CaptionCheck::InUse},
                                           CaptionCase{"New", "Codice cliente", CaptionCheck::Accepted}),
                         testsupport::CaseName());

} // namespace
