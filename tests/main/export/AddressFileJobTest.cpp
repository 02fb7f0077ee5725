/*
 * Runs AddressFileJob in Delete and Block modes against the ListFixture database, with address
 * files written to the scratch folder. Each run returns a RunResult. The tests check whether it
 * completed, stopped or failed, its processed count of lines that carry an address, its changed
 * count, and the rows left in tb_destinatari. blocked lists the block-list rows, id_grp -2, by id.
 * Further tests drive AddressFileReader directly, stop a run from the progress signal, abort an
 * insert with a database trigger and point the job at a list that cannot be opened.
 */
#include "main/export/AddressFileJob.h"
#include "main/export/AddressFileReader.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/main/export/ListFixture.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QSqlQuery>

namespace {

using Ids = QList<qint64>;

class AddressFileJobTest : public ListFixture
{
protected:
    // The QFile closes when it leaves scope, so the bytes are on disk before the path is used.
    QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("addresses.txt"))
    {
        const QString path = scratch(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QStringList blocked() const
    {
        QStringList out;
        QSqlQuery q = platform::Database::exec(
            db, QStringLiteral("SELECT email FROM tb_destinatari WHERE id_grp = -2 ORDER BY id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_F(AddressFileJobTest, DeletionRemovesTheAddressFromEveryFolderWithoutRegardToCase)
{
    addEmail(1, QStringLiteral("anna@example.com"));
    addEmail(0, QStringLiteral("ANNA@EXAMPLE.COM"));
    addEmail(-1, QStringLiteral("anna@example.com"));
    addEmail(-2, QStringLiteral("Anna@Example.com"));
    addEmail(-3, QStringLiteral("anna@example.com"));
    const qint64 keep = addEmail(1, QStringLiteral("bruno@example.com"));
    const qint64 near = addEmail(1, QStringLiteral(" anna@example.com")); // another value: blank in front
    const QString path =
        writeFile(utf16(QStringLiteral("Anna <anna@example.com>\r\nno address here\r\nnobody@example.com\r\n")));

    AddressFileJob job(AddressFileJob::Mode::Delete, file, path);
    const RunResult r = job.run();
    EXPECT_TRUE(r.completed()) << r.error.toStdString();
    // The middle line has no at-sign, so two lines are processed. The five rows equal to the
    // address without regard to case go from every folder, the block list included; the row with a
    // leading blank is another value and stays.
    EXPECT_EQ(r.processed, 2);
    EXPECT_EQ(r.changed, 5);
    EXPECT_EQ(allIds(), (Ids{keep, near}));
}

// An apostrophe inside the name belongs to the address: "o'brien@" is
// deleted or blocked as itself, never as "brien@".
TEST_F(AddressFileJobTest, ApostropheInTheNameIsPartOfTheAddress)
{
    const qint64 brien = addEmail(1, QStringLiteral("brien@example.com"));
    addEmail(1, QStringLiteral("o'brien@example.com"));
    addEmail(2, QStringLiteral("D'Angelo@Example.com"));
    const qint64 angelo = addEmail(2, QStringLiteral("angelo@example.com"));
    const QString path = writeFile(utf16(QStringLiteral("Sean O'Brien <o'brien@example.com>\r\n"
                                                        "'d'angelo@example.com'\r\n")));
    AddressFileJob deletion(AddressFileJob::Mode::Delete, file, path);
    const RunResult r = deletion.run();
    EXPECT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(allIds(), (Ids{brien, angelo}));

    AddressFileJob blocking(AddressFileJob::Mode::Block, file, path);
    EXPECT_TRUE(blocking.run().completed());
    // Blocking stores each address as it is written in the file.
    EXPECT_EQ(blocked(), texts({"o'brien@example.com", "d'angelo@example.com"}));
}

// The deletion ignores the case of every letter, not only A-Z's.
TEST_F(AddressFileJobTest, DeletionIgnoresTheCaseOfEveryLetter)
{
    addEmail(1, QStringLiteral("\u00c4RZTE@praxis.de"));
    addEmail(-2, QStringLiteral("\u0418\u0412\u0410\u041d@example.ru"));
    // The unaccented spelling and the same name on another domain differ by more than letter case,
    // so both stay.
    const qint64 plain = addEmail(1, QStringLiteral("arzte@praxis.de"));
    const qint64 other = addEmail(1, QStringLiteral("\u0438\u0432\u0430\u043d@example.com"));
    const QString path = writeFile(utf16(
        QStringLiteral("\u00e4rzte@praxis.de\r\n\u0418\u0432\u0430\u043d <\u0438\u0432\u0430\u043d@example.ru>\r\n")));

    AddressFileJob job(AddressFileJob::Mode::Delete, file, path);
    const RunResult r = job.run();
    EXPECT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(allIds(), (Ids{plain, other}));
}

TEST_F(AddressFileJobTest, BlockingAddsOneBlockListRowPerAddressAsWritten)
{
    addEmail(-2, QStringLiteral("known@example.com"));
    // Three of the four lines carry an address, hence processed is 3.
    const QString path = writeFile(
        QByteArray("\"Rossi\";\"Known@Example.com\";\"x\"\r\nplain line\r\nNew@Example.com\r\nnew@example.com"));

    AddressFileJob job(AddressFileJob::Mode::Block, file, path);
    const RunResult r = job.run();
    EXPECT_TRUE(r.completed());
    EXPECT_EQ(r.processed, 3);
    // A row is added even when the block list already holds the address in another case, and two
    // addresses that differ only in case give two rows.
    EXPECT_EQ(blocked(), texts({"known@example.com", "Known@Example.com", "New@Example.com", "new@example.com"}));
    // All four block-list rows, the older one included, have sel 0 and no rgs.
    EXPECT_EQ(count(QStringLiteral("id_grp = -2 AND sel = 0 AND rgs IS NULL")), 4);
}

TEST_F(AddressFileJobTest, MissingFileChangesNothingAndCompletes)
{
    addEmail(1, QStringLiteral("a@b.it"));
    // The three paths are an empty path, a file never written and scratch with an empty name; each
    // run completes with nothing processed and the list keeps its one row.
    for (const QString& path : {QString(), scratch(QStringLiteral("missing.txt")), scratch(QString())}) {
        AddressFileJob job(AddressFileJob::Mode::Delete, file, path);
        const RunResult r = job.run();
        EXPECT_TRUE(r.completed());
        EXPECT_EQ(r.processed, 0);
    }
    EXPECT_EQ(count(), 1);
}

struct EncodingCase
{
    const char* name;
    QByteArray bytes;
    const char16_t* expected;
};

class AddressFileEncodingTest : public AddressFileJobTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(AddressFileEncodingTest, FileIsReadByItsByteOrderMark)
{
    const QString path = writeFile(GetParam().bytes);
    AddressFileJob job(AddressFileJob::Mode::Block, file, path);
    const RunResult r = job.run();
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(blocked(), QString::fromUtf16(GetParam().expected).split(u'|'));
}

// Line breaks may be CRLF, LF or CR, the last line may lack one and blank lines add nothing. A
// file with no byte order mark is read as the single-byte text the ansi case expects.
INSTANTIATE_TEST_SUITE_P(
    Encodings, AddressFileEncodingTest,
    ::testing::Values(
        EncodingCase{"utf16le_bom",
                     platform::TextFile::encodeUtf16(QStringLiteral("jürgen@straße.de\r\nзоя@пример.рф\r\n"), true),
                     u"jürgen@straße.de|зоя@пример.рф"},
        EncodingCase{"utf8_bom", QByteArray("\xEF\xBB\xBFj\xC3\xBCrgen@x.de\r\nb@y.it"), u"jürgen@x.de|b@y.it"},
        EncodingCase{"ansi", QByteArray("j\xFCrgen@x.de\r\n\x80uro@y.it\r\n"), u"jürgen@x.de|€uro@y.it"},
        EncodingCase{"lf_line_ends", QByteArray("a@x.it\nb@y.it\n"), u"a@x.it|b@y.it"},
        EncodingCase{"cr_line_ends", QByteArray("a@x.it\rb@y.it\r"), u"a@x.it|b@y.it"},
        EncodingCase{"last_line_without_end", QByteArray("a@x.it\r\nb@y.it"), u"a@x.it|b@y.it"},
        EncodingCase{"blank_lines", QByteArray("\r\n\r\na@x.it\r\n\r\n"), u"a@x.it"}),
    testsupport::CaseName());

TEST_F(AddressFileJobTest, ReaderJoinsLinesAcrossItsReadChunks)
{
    // Line ends and multi-byte characters falling on the 256 KiB read boundary.
    QByteArray bytes("\xEF\xBB\xBF");
    QStringList expected;
    int i = 0;
    // About 700 KiB crosses the 256 KiB read size at least twice. Every third line ends in LF
    // alone and the rest in CRLF, and each line holds the two-byte "é", so the boundaries fall at
    // varied offsets.
    while (bytes.size() < 700 * 1024) {
        const QString line = QStringLiteral("r%1é@x.it").arg(i++);
        expected << line;
        bytes += line.toUtf8() + (i % 3 == 0 ? "\n" : "\r\n");
    }
    const QString path = writeFile(bytes, QStringLiteral("big.txt"));
    AddressFileReader reader;
    ASSERT_TRUE(reader.open(path));
    QStringList got;
    QString line;
    while (reader.readLine(&line))
        got << line;
    EXPECT_TRUE(reader.error().isEmpty());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(reader.bytesRead(), bytes.size());
}

TEST_F(AddressFileJobTest, StopKeepsTheLinesAlreadyAppliedAndIsReportedAsAStop)
{
    const QString path = writeFile(QByteArray("a@x.it\r\nb@x.it\r\nc@x.it\r\nd@x.it\r\n"));
    AddressFileJob job(AddressFileJob::Mode::Block, file, path);
    // With batches of two, the first report with done above zero comes after a and b are applied.
    // The lambda runs inside run() through a same-thread direct connection, so stop() ends the run
    // before c.
    job.setBatchSize(2);
    QObject::connect(&job, &AddressFileJob::progress, &job, [&job](qint64 done, qint64) {
        if (done > 0)
            job.stop();
    });
    const RunResult r = job.run();
    EXPECT_TRUE(r.stopped());
    EXPECT_EQ(r.processed, 2);
    EXPECT_EQ(blocked(), texts({"a@x.it", "b@x.it"}));

    // The next run starts afresh and works through the whole file.
    AddressFileJob again(AddressFileJob::Mode::Block, file, path);
    EXPECT_TRUE(again.run().completed());
    // The two rows from the stopped run plus four new ones: blocking does not skip addresses
    // already in the block list.
    EXPECT_EQ(count(QStringLiteral("id_grp = -2")), 6);
}

TEST_F(AddressFileJobTest, FailureKeepsTheLinesBeforeItAndIsReported)
{
    // The trigger makes the insert for the third line fail with the message "refused".
    platform::Database::exec(db,
                             QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tb_destinatari "
                                            "WHEN NEW.email = 'bad@x.it' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString path = writeFile(QByteArray("a@x.it\r\nb@x.it\r\nbad@x.it\r\nc@x.it\r\n"));
    AddressFileJob job(AddressFileJob::Mode::Block, file, path);
    RunResult finished;
    QObject::connect(&job, &AddressFileJob::finished, &job, [&finished](const RunResult& r) { finished = r; });
    const RunResult r = job.run();
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.error.contains(QStringLiteral("refused"))) << r.error.toStdString();
    EXPECT_EQ(r.processed, 2);
    EXPECT_TRUE(finished.failed());
    EXPECT_EQ(blocked(), texts({"a@x.it", "b@x.it"}));
}

TEST_F(AddressFileJobTest, ProgressEndsAtTheFileSize)
{
    const QByteArray bytes("a@x.it\r\nno\r\nb@x.it");
    const QString path = writeFile(bytes);
    AddressFileJob job(AddressFileJob::Mode::Delete, file, path);
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
    QObject::connect(&job, &AddressFileJob::progress, &job, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_TRUE(job.run().completed());
    // Progress is counted in bytes: done and total both end at 18, the size of the file.
    EXPECT_EQ(lastTotal, bytes.size());
    EXPECT_EQ(lastDone, bytes.size());
}

TEST_F(AddressFileJobTest, ListThatCannotBeOpenedFails)
{
    const QString path = writeFile(QByteArray("a@x.it\r\n"));
    // The list path names a file that was never written, so opening the list fails and the error
    // text is set.
    AddressFileJob job(AddressFileJob::Mode::Delete, scratch(QStringLiteral("nolist.mdb")), path);
    const RunResult r = job.run();
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error.isEmpty());
}
