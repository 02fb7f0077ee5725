/*
 * Checks SnippetStore, which saves each snippet as an eight-digit numbered .mem file in one folder
 * and keeps the last number used in Counter.mem beside them. A test builds a store on a folder,
 * calls add, then compares the bytes on disk with what list, read and counter report, and checks
 * that change and remove act on one file by name. The parameterised cases seed the counter and
 * older snippets before the store is made, because add takes its next number from both. One case
 * runs two stores on one folder at once.
 */
#include "editor/SnippetStore.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QSet>
#include <QThread>

using namespace editortest;

namespace {

class Snippets : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(folder); }
    QString folder = scratch(QStringLiteral("Memory/"));
    // Members initialise in declaration order, so folder is set before store. The store is built
    // before SetUp creates the folder, so its constructor must not need the folder to exist.
    SnippetStore store{folder};
};

} // namespace

TEST_F(Snippets, FirstSnippetIsNumberOneInItsOwnFormat)
{
    EXPECT_TRUE(store.list().isEmpty());
    // The file must hold the FF FE byte-order mark and then title, CRLF and text in UTF-16, as the
    // next check spells out.
    const QString name = store.add(QStringLiteral("Saluti"), QStringLiteral("Cordiali saluti\r\nMario"));
    EXPECT_EQ(name, QStringLiteral("00000001.mem"));
    EXPECT_EQ(readBytes(folder + name),
              QByteArray("\xFF\xFE", 2) +
                  platform::TextFile::encodeUtf16(QStringLiteral("Saluti\r\nCordiali saluti\r\nMario"), false));
    EXPECT_EQ(readLines(folder + QStringLiteral("Counter.mem")), QStringList{QStringLiteral("1")});
    const auto list = store.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().title, QStringLiteral("Saluti"));
    QString title, text;
    ASSERT_TRUE(store.read(name, &title, &text));
    EXPECT_EQ(text, QStringLiteral("Cordiali saluti\r\nMario"));
}

struct NumberCase
{
    const char* name;
    const char* counter; // "" = no counter file
    QList<int> present;  // snippet numbers already on disk
    const char* expected;
};

class SnippetNumbers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(SnippetNumbers, NeverOverwritesASnippet)
{
    const NumberCase& c = GetParam();
    const QString folder = scratch(QStringLiteral("Memory/"));
    QDir().mkpath(folder);
    if (*c.counter) {
        ASSERT_TRUE(
            platform::TextFile::writeLines(folder + QStringLiteral("Counter.mem"), {QString::fromUtf8(c.counter)}));
    }
    for (int n : c.present)
        ASSERT_TRUE(
            platform::TextFile::writeUtf16(folder + SnippetStore::fileNameOf(n), QStringLiteral("old\r\nkeep")));
    SnippetStore store(folder);
    const QString name = store.add(QStringLiteral("new"), QStringLiteral("text"));
    EXPECT_EQ(name, QString::fromUtf8(c.expected));
    for (int n : c.present) {
        QString title;
        ASSERT_TRUE(store.read(SnippetStore::fileNameOf(n), &title, nullptr));
        EXPECT_EQ(title, QStringLiteral("old"));
    }
    // counter() must reach at least the number in the new name: left(8) of 00000042.mem is
    // 00000042, which toInt turns into 42.
    EXPECT_GE(store.counter(), QString::fromUtf8(c.expected).left(8).toInt());
}

// Together the cases show that add goes past both the counter and the highest file present. With
// no counter and files 1, 2 and 7 it takes 8, not the free 3; with counter 3 and files 3 to 5 it
// takes 6. A non-numeric counter acts like 0, and blanks around a number are ignored.
INSTANTIATE_TEST_SUITE_P(Counter, SnippetNumbers,
                         ::testing::Values(NumberCase{"counterAhead", "41", {}, "00000042.mem"},
                                           NumberCase{"notANumber", "abc", {}, "00000001.mem"},
                                           NumberCase{"counterLost", "", {1, 2, 7}, "00000008.mem"},
                                           NumberCase{"counterBehind", "3", {3, 4, 5}, "00000006.mem"},
                                           NumberCase{"blanksAroundNumber", "  9  ", {}, "00000010.mem"}),
                         testsupport::CaseName());

TEST_F(Snippets, TwoEditorsAddingAtOnceKeepBoth)
{
    // Two stores on one folder, as two editors would have, adding in parallel.
    SnippetStore other(folder);
    // Each thread appends only to its own list, and both lists are read after both waits, so they
    // need no lock.
    QStringList first, second;
    QThread* a = QThread::create([&] {
        for (int i = 0; i < 25; ++i)
            first << store.add(QStringLiteral("a%1").arg(i), QStringLiteral("A"));
    });
    QThread* b = QThread::create([&] {
        for (int i = 0; i < 25; ++i)
            second << other.add(QStringLiteral("b%1").arg(i), QStringLiteral("B"));
    });
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    const QStringList all = first + second;
    EXPECT_FALSE(all.contains(QString()));
    // All 50 names must differ; a number handed out twice would collapse here and show as a lost
    // snippet in list().
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 50);
    EXPECT_EQ(store.list().size(), 50);
}

TEST_F(Snippets, ListTakesEveryMemFileButTheCounter)
{
    ASSERT_TRUE(
        platform::TextFile::writeUtf16(folder + QStringLiteral("Notes.MEM"), QStringLiteral("Notes title\r\nbody")));
    ASSERT_TRUE(platform::TextFile::writeUtf16(folder + QStringLiteral("Counter.mem"), QStringLiteral("3\r\n")));
    ASSERT_TRUE(platform::TextFile::writeUtf16(folder + QStringLiteral("COUNTER.MEM"), QStringLiteral("9\r\n")));
    ASSERT_TRUE(platform::TextFile::writeUtf16(folder + QStringLiteral("readme.txt"), QStringLiteral("no")));
    // With Counter.mem at 3 the new snippet is 00000004.mem. Counter.mem and COUNTER.MEM are both
    // left out of the list whatever their case, Notes.MEM counts, and readme.txt does not.
    store.add(QStringLiteral("Second"), QString());
    const auto list = store.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).fileName, QStringLiteral("00000004.mem"));
    EXPECT_EQ(list.at(1).title, QStringLiteral("Notes title"));
}

TEST_F(Snippets, ChangeKeepsTheFileAndDeleteRemovesIt)
{
    const QString name = store.add(QStringLiteral("t"), QStringLiteral("x"));
    ASSERT_TRUE(store.change(name, QStringLiteral("Title 2"), QString()));
    // text starts non-empty, so the check below proves that read clears it for a snippet whose
    // text is empty.
    QString title, text = QStringLiteral("not empty");
    ASSERT_TRUE(store.read(name, &title, &text));
    EXPECT_EQ(title, QStringLiteral("Title 2"));
    EXPECT_TRUE(text.isEmpty());
    // change rewrites the same file rather than adding one, so the list stays at one entry.
    EXPECT_EQ(store.list().size(), 1);
    EXPECT_TRUE(store.remove(name));
    EXPECT_FALSE(QFileInfo::exists(folder + name));
    EXPECT_TRUE(store.remove(name)); // already gone is no error
    // A name that leaves the folder, or that names the counter, is refused.
    EXPECT_FALSE(store.change(QStringLiteral("../evil.mem"), QStringLiteral("t"), QString()));
    EXPECT_FALSE(store.remove(QStringLiteral("Counter.mem")));
}

TEST(SnippetStore, InsertionTurnsLineEndsIntoBreaksAndKeepsMarkup)
{
    // Only CRLF pairs become <BR>; the lone \n between c and d stays, and markup passes through
    // unescaped.
    EXPECT_EQ(SnippetStore::insertionHtml(QStringLiteral("a\r\n<b>b</b>\r\nc\nd")),
              QStringLiteral("a<BR><b>b</b><BR>c\nd"));
}

TEST(SnippetStore, MissingFolderListsNothingAndAddingSaysWhy)
{
    // The none/Memory/ folder is never created, so list is empty and add returns an empty name
    // with an error naming the folder.
    SnippetStore store(testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/none/Memory/"));
    EXPECT_TRUE(store.list().isEmpty());
    QString error;
    EXPECT_TRUE(store.add(QStringLiteral("t"), QStringLiteral("x"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Memory")));
}
