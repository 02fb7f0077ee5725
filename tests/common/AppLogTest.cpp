/*
 * Tests AppLog, which writes UTF-16 text files with a byte order mark and CRLF line ends, and the
 * process-wide main log in bError that is built on it. Small helpers read a file back as raw bytes
 * or as lines, to compare with what was written. The AppLog tests cover a start replacing the
 * previous run, append creating a missing file, two writers sharing one file, a file removed while
 * in use, and failures reported as a step number and a reason. The MainLog fixture resets bError's
 * shared log before and after each test, collects every failure its handler receives, and fills
 * the settings the header is built from.
 */
#include "common/AppLog.h"
#include "common/bError.h"
#include "common/bFunctions.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file yields empty bytes, so it compares equal to an empty
    // expectation.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList linesOf(const QString& path)
{
    QStringList lines;
    platform::TextFile::readLines(path, &lines);
    return lines;
}

QString scratch(const QString& name)
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

TEST(AppLog, StartWritesBomHeaderAndCrLf)
{
    AppLog log(scratch(QStringLiteral("a.xt2")));
    ASSERT_TRUE(log.start({QStringLiteral("uno"), QStringLiteral("due")}));
    const QByteArray bytes = bytesOf(log.filePath());
    // The `true` argument asks for the leading byte order mark; the expected bytes are the header
    // lines, each ending in CRLF.
    EXPECT_EQ(bytes, platform::TextFile::encodeUtf16(QStringLiteral("uno\r\ndue\r\n"), true));
}

TEST(AppLog, StartReplacesThePreviousRun)
{
    AppLog log(scratch(QStringLiteral("a.xt2")));
    ASSERT_TRUE(log.start({QStringLiteral("first run")}));
    ASSERT_TRUE(log.append(QStringLiteral("line of the first run")));
    // The second start truncates the file, so the first run's header and its line are both gone.
    ASSERT_TRUE(log.start({QStringLiteral("second run")}));
    EXPECT_EQ(linesOf(log.filePath()), QStringList{QStringLiteral("second run")});
}

TEST(AppLog, LinesAreInTheFileWhileItStaysOpen)
{
    AppLog log(scratch(QStringLiteral("a.xt2")));
    ASSERT_TRUE(log.start({QStringLiteral("h")}));
    // Every 100th line, the last line in the file is the one just appended, so each append has
    // reached the file by the time it returns. At the end there are 501 lines: one header line
    // plus 500 appended lines.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(log.append(QStringLiteral("line %1").arg(i)));
        // Each line is readable by others as soon as the call returns.
        if (i % 100 == 0) {
            EXPECT_EQ(linesOf(log.filePath()).constLast(), QStringLiteral("line %1").arg(i));
        }
    }
    EXPECT_EQ(linesOf(log.filePath()).size(), 501);
}

TEST(AppLog, AppendCreatesMissingFileWithBom)
{
    AppLog log(scratch(QStringLiteral("new.xt2")));
    ASSERT_TRUE(log.append(QStringLiteral("solo")));
    EXPECT_EQ(bytesOf(log.filePath()), platform::TextFile::encodeUtf16(QStringLiteral("solo\r\n"), true));
}

TEST(AppLog, AppendToAnExistingFileAddsNoSecondBom)
{
    const QString path = scratch(QStringLiteral("old.xt2"));
    // The file already starts with its own byte order mark; the expected bytes hold exactly one,
    // so append adds none.
    ASSERT_TRUE(platform::TextFile::writeLines(path, {QStringLiteral("before")}));
    AppLog log(path);
    ASSERT_TRUE(log.append(QStringLiteral("after")));
    EXPECT_EQ(bytesOf(path), platform::TextFile::encodeUtf16(QStringLiteral("before\r\nafter\r\n"), true));
}

TEST(AppLog, AnotherWriterEmptyingTheFileLeavesNoGap)
{
    AppLog first(scratch(QStringLiteral("shared.xt2")));
    ASSERT_TRUE(first.start({QStringLiteral("first run header")}));
    ASSERT_TRUE(first.append(QStringLiteral("first 1")));
    // A second copy of the program starts its own run on the same file.
    AppLog second(first.filePath());
    // The second start empties the shared file. The first writer's next line then lands at the new
    // end of the file rather than at its old offset, so nothing is left between the lines, and
    // "first 1" is gone with the rest of the first run.
    ASSERT_TRUE(second.start({QStringLiteral("second run header")}));
    ASSERT_TRUE(first.append(QStringLiteral("first 2")));
    ASSERT_TRUE(second.append(QStringLiteral("second 1")));
    EXPECT_EQ(bytesOf(first.filePath()),
              platform::TextFile::encodeUtf16(QStringLiteral("second run header\r\nfirst 2\r\nsecond 1\r\n"), true));
}

TEST(AppLog, FileRemovedWhileOpenIsCreatedAgain)
{
    AppLog log(scratch(QStringLiteral("a.xt2")));
    ASSERT_TRUE(log.start({QStringLiteral("h")}));
    ASSERT_TRUE(QFile::remove(log.filePath()));
    // Append recreates the removed file with a byte order mark; the header from start is not
    // written again.
    ASSERT_TRUE(log.append(QStringLiteral("again")));
    EXPECT_EQ(bytesOf(log.filePath()), platform::TextFile::encodeUtf16(QStringLiteral("again\r\n"), true));
}

TEST(AppLog, MissingFolderFailsWithStepAndReason)
{
    AppLog log(scratch(QStringLiteral("nofolder/a.xt2")));
    EXPECT_FALSE(log.start({QStringLiteral("h")}));
    // The missing folder fails at step 2, and the reason names the folder. Later append and end
    // calls fail too, and no file or folder is created.
    EXPECT_EQ(log.lastStep(), 2);
    EXPECT_TRUE(log.lastError().contains(QStringLiteral("nofolder")));
    EXPECT_FALSE(log.append(QStringLiteral("x")));
    EXPECT_FALSE(log.end());
    EXPECT_FALSE(QFile::exists(log.filePath()));
}

TEST(AppLog, EmptyPathFails)
{
    AppLog log;
    EXPECT_FALSE(log.append(QStringLiteral("x")));
    // A default-built AppLog has no path and fails earlier, at step 1.
    EXPECT_EQ(log.lastStep(), 1);
}

TEST(AppLog, EndWritesRuleAndClosingLine)
{
    AppLog log(scratch(QStringLiteral("a.xt2")));
    ASSERT_TRUE(log.start({QStringLiteral("h")}));
    ASSERT_TRUE(log.end());
    const QStringList lines = linesOf(log.filePath());
    ASSERT_EQ(lines.size(), 3);
    // End adds two lines: a rule of 70 dashes, then the closing label followed by a non-empty
    // value, since the line is longer than its 22-character label.
    EXPECT_EQ(lines.at(1), QString(70, u'-'));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Fine applicazione...: ")));
    EXPECT_GT(lines.at(2).size(), 22);
}

TEST(AppLog, LabelsAreTwentyTwoCharacters)
{
    // The name is padded with dots to 20 characters and then ": " is added. For example,
    // "APP_PATH" has 8 characters, takes 12 dots and ends at 22; "Inizio applicazione" has 19
    // characters and takes a single dot.
    EXPECT_EQ(AppLog::label(QStringLiteral("APP_PATH")), QStringLiteral("APP_PATH............: "));
    EXPECT_EQ(AppLog::label(QStringLiteral("Inizio applicazione")), QStringLiteral("Inizio applicazione.: "));
    EXPECT_EQ(AppLog::label(QStringLiteral("APP_DATA_ALLUSER")).size(), 22);
}

// The main program's log.
class MainLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main log is shared by the whole process, so it is reset here. The handler turns each
        // failure into "routine|line|description" so the tests can compare it.
        bError::Log_Reset();
        bError::setFailureHandler([this](const QString& routine, int line, const QString& description) {
            failures << QStringLiteral("%1|%2|%3").arg(routine).arg(line).arg(description);
        });
        QDir().mkpath(platform::Paths::dataFolder());
        settings.versionMajor = 4;
        settings.versionMinor = 8;
        settings.APP_PATH = QStringLiteral("/opt/postmire/");
        settings.APP_REPORT = QStringLiteral("/opt/postmire/Report/");
        settings.APP_HTML = QStringLiteral("/opt/postmire/Html/");
        settings.APP_DATA_ALLUSER = platform::Paths::dataRoot();
        // The log is written into PATH_FILEIMP, as the missing-folder test shows; here it is the
        // same data folder that path() reads.
        settings.PATH_FILEIMP = platform::Paths::dataFolder();
    }
    void TearDown() override { bError::Log_Reset(); }

    QString path() const { return platform::Paths::dataFolder() + QStringLiteral("Log_Postmire.xt2"); }
    QStringList lines() const { return linesOf(path()); }

    bError::LogSettings settings;
    QStringList failures;
};

TEST_F(MainLog, InitWritesTheEightHeaderLines)
{
    bError::Log_Init(settings);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 8);
    EXPECT_TRUE(l.at(0).startsWith(QStringLiteral("Inizio applicazione.: ")));
    // The first label is followed directly by its value, with no extra space at position 22.
    EXPECT_NE(l.at(0).at(22), u' ');
    EXPECT_EQ(l.at(1), QString(70, u'-'));
    // The version line is built from major 4 and minor 8. The header has 8 lines: the start line,
    // the rule, the title, and five labelled settings.
    EXPECT_EQ(l.at(2), QStringLiteral("### IMPOSTAZIONI - Postmire - Ver. 4.8 ###"));
    EXPECT_EQ(l.at(3), QStringLiteral("APP_PATH............: /opt/postmire/"));
    EXPECT_EQ(l.at(4), QStringLiteral("APP_REPORT..........: /opt/postmire/Report/"));
    EXPECT_EQ(l.at(5), QStringLiteral("APP_HTML............: /opt/postmire/Html/"));
    EXPECT_EQ(l.at(6), QStringLiteral("APP_DATA_ALLUSER....: ") + platform::Paths::dataRoot());
    EXPECT_EQ(l.at(7), QStringLiteral("PATH_FILEIMP........: ") + platform::Paths::dataFolder());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(MainLog, SecondStartKeepsOnlyTheSecondRun)
{
    bError::Log_Init(settings);
    bError::Log_WriteFree(QStringLiteral("first run"));
    bError::Log_End();
    bError::Log_Init(settings);
    bError::Log_WriteFree(QStringLiteral("second run"));
    const QStringList l = lines();
    // 9 lines are the 8 header lines of the second run plus its one free line; Log_Init truncates
    // what the first run left.
    EXPECT_EQ(l.size(), 9);
    EXPECT_FALSE(l.contains(QStringLiteral("first run")));
    EXPECT_EQ(l.constLast(), QStringLiteral("second run"));
}

TEST_F(MainLog, WriteLineFormats)
{
    bError::Log_Init(settings);
    bError::Log_Write(QStringLiteral("CaricaAlbero"), QStringLiteral("Passo 1"), -2147217900, QStringLiteral("Boom"));
    bError::Log_Write(QStringLiteral("F"), QStringLiteral("1"), 0, QString());
    bError::Log_Write(QString(), QString(), 7, QStringLiteral("t"));
    const QStringList l = lines();
    // 11 lines are the 8 header lines plus the three written ones. Empty parts leave their place
    // blank, and the number goes in as given, in front of the description.
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l.at(8), QStringLiteral("Function: CaricaAlbero >> Passo: Passo 1 >> -2147217900: Boom"));
    EXPECT_EQ(l.at(9), QStringLiteral("Function: F >> Passo: 1 >> 0: "));
    EXPECT_EQ(l.at(10), QStringLiteral("Function:  >> Passo:  >> 7: t"));
}

TEST_F(MainLog, FreeLinesAreWrittenUnchanged)
{
    bError::Log_Init(settings);
    bError::Log_WriteFree(QString());
    bError::Log_WriteFree(QStringLiteral("a\r\nb"));
    const QByteArray bytes = bytesOf(path());
    // The compared tail is the last header line's end, then an empty line, then "a\r\nb" written
    // as is with its own line end. `false` leaves out the byte order mark because only the tail is
    // compared.
    EXPECT_TRUE(bytes.endsWith(platform::TextFile::encodeUtf16(QStringLiteral("\r\n\r\na\r\nb\r\n"), false)));
}

TEST_F(MainLog, EndAddsTheTwoClosingLines)
{
    bError::Log_Init(settings);
    bError::Log_WriteFree(QStringLiteral("x"));
    bError::Log_End();
    const QStringList l = lines();
    // 11 lines are the 8 header lines, "x", the rule and the closing line.
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l.at(9), QString(70, u'-'));
    EXPECT_TRUE(l.at(10).startsWith(QStringLiteral("Fine applicazione...: ")));
    // A line after the end reopens the file and is appended.
    bError::Log_WriteFree(QStringLiteral("late"));
    EXPECT_EQ(lines().constLast(), QStringLiteral("late"));
}

TEST_F(MainLog, AppendWithoutInitCreatesTheFile)
{
    bError::Log_WriteFree(QStringLiteral("only line"));
    // Without Log_Init the file gets a byte order mark and just this line, with no header.
    EXPECT_EQ(bytesOf(path()), platform::TextFile::encodeUtf16(QStringLiteral("only line\r\n"), true));
}

TEST_F(MainLog, LinesFromSeveralThreadsAreKeptWhole)
{
    bError::Log_Init(settings);
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([t] {
            for (int i = 0; i < 200; ++i)
                bError::Log_WriteFree(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
        threads.constLast()->start();
    }
    for (QThread* thread : threads) {
        ASSERT_TRUE(thread->wait(30000));
        delete thread;
    }
    const QStringList l = lines();
    // 4 threads write 200 lines each, giving 800 lines after the 8 header lines. Every line
    // starting with "thread " shows that no line was split or merged with another.
    ASSERT_EQ(l.size(), 8 + 800);
    for (qsizetype i = 8; i < l.size(); ++i)
        ASSERT_TRUE(l.at(i).startsWith(QStringLiteral("thread "))) << l.at(i).toStdString();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(MainLog, MissingDataFolderReportsEachCallOnce)
{
    settings.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/missing/");
    bError::Log_Init(settings);
    bError::Log_Write(QStringLiteral("f"), QStringLiteral("1"), 1, QStringLiteral("t"));
    bError::Log_WriteFree(QStringLiteral("x"));
    bError::Log_End();
    // Each of the four calls reports its own failure once, at step 2, under its routine name; the
    // missing folder is not created.
    ASSERT_EQ(failures.size(), 4);
    EXPECT_TRUE(failures.at(0).startsWith(QStringLiteral("bError.Log_Init()|2|")));
    EXPECT_TRUE(failures.at(1).startsWith(QStringLiteral("bError.Log_Write()|2|")));
    EXPECT_TRUE(failures.at(2).startsWith(QStringLiteral("bError.Log_WriteFree()|2|")));
    EXPECT_TRUE(failures.at(3).startsWith(QStringLiteral("bError.Log_End()|2|")));
    EXPECT_FALSE(QDir(settings.PATH_FILEIMP).exists());
}

} // namespace

namespace {

// The editor and the account program keep logs of the same shape with their
// own file names and lines.
TEST(AppLogVariants, EditorAndAccountProgramShapes)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder() + u'/';
    AppLog editor(folder + QStringLiteral("Log_Quillet.xt2"));
    // AppLog::header builds the start line, the rule, the title and one labelled line for each
    // pair. With five pairs that is 8 lines; then the error line, the rule and the closing line
    // bring the total to 11.
    ASSERT_TRUE(editor.start(AppLog::header(QStringLiteral("### IMPOSTAZIONI - Quillet ###"),
                                            {{QStringLiteral("APP_PATH"), QStringLiteral("/opt/p/")},
                                             {QStringLiteral("APP_MEMORY"), QStringLiteral("/d/Memory/")},
                                             {QStringLiteral("APP_TEMPLATE"), QStringLiteral("/d/Template/")},
                                             {QStringLiteral("APP_DATA_ALLUSER"), QStringLiteral("/d/")},
                                             {QStringLiteral("PATH_FILEIMP"), QStringLiteral("/d/P/")}})));
    ASSERT_TRUE(editor.append(bError::errorLine(QStringLiteral("Sub Main"), QStringLiteral("0"), 0, QString())));
    ASSERT_TRUE(editor.end());
    const QStringList e = linesOf(editor.filePath());
    ASSERT_EQ(e.size(), 11);
    EXPECT_EQ(e.at(2), QStringLiteral("### IMPOSTAZIONI - Quillet ###"));
    EXPECT_EQ(e.at(4), QStringLiteral("APP_MEMORY..........: /d/Memory/"));
    EXPECT_EQ(e.at(8), QStringLiteral("Function: Sub Main >> Passo: 0 >> 0: "));

    AppLog account(folder + QStringLiteral("Log_Ledgeron.xt2"));
    ASSERT_TRUE(account.start(AppLog::header(QStringLiteral("### IMPOSTAZIONI - Ledgeron - Ver. 4.08 ###"),
                                             {{QStringLiteral("APP_REPORT"), QString()}})));
    ASSERT_TRUE(account.append(bFunctions::MyTime() + QStringLiteral(" - CONTROLLO_ERRORE - 5 - x")));
    const QStringList a = linesOf(account.filePath());
    // 5 lines are the 3 fixed header lines, one labelled setting with an empty value, and the
    // appended line.
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a.at(3), QStringLiteral("APP_REPORT..........: "));
    // The first 11 characters, which hold the MyTime text, are skipped so the comparison does not
    // depend on it.
    EXPECT_EQ(a.at(4).mid(11), QStringLiteral(" - CONTROLLO_ERRORE - 5 - x"));
}

} // namespace
