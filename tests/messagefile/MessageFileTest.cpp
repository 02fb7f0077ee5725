#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "messagefile/UnpackedMessage.h"
#include "messagefile/WorkFolder.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

QString scratch(const QString& name)
{
    return TestEnvironment::scratchFolder() + u'/' + name;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray binary(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed * 17) & 0xff);
    return b;
}

// Bytes whose content reads as a PNG picture (its signature first).
QByteArray png(int size, int seed)
{
    return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + binary(size, seed);
}

// A message file as the layout describes it, written by hand (UTF-16LE, BOM, CR LF).
void writeMessage(const QString& path, const QString& text)
{
    QString error;
    ASSERT_TRUE(platform::TextFile::writeUtf16(path, text, &error)) << error.toStdString();
}

QString layout(const QString& body, const QStringList& attachments, const QString& objects, bool v4 = true)
{
    QString t = QStringLiteral("[<INI-SUBJ>]Oggetto àè[<END-SUBJ>]\r\n[<INI-PRIO>]HI[<END-PRIO>]\r\n[<INI-ALLG>]\r\n");
    for (const QString& a : attachments)
        t += a + QStringLiteral("\r\n");
    t += QStringLiteral("[<END-ALLG>]\r\n[<INI-MESS>]\r\n") + body + QStringLiteral("\r\n[<END-MESS>]\r\n");
    if (v4)
        t += QStringLiteral("[<INI-OBJECT>]\r\n") + objects + QStringLiteral("[<END-OBJECT>]\r\n");
    return t;
}

QString entry(const QString& path, const QByteArray& bytes)
{
    const QByteArray b = bytes.toBase64();
    QStringList lines;
    for (qsizetype p = 0; p < b.size(); p += 76)
        lines << QString::fromLatin1(b.mid(p, 76));
    return QStringLiteral("[<INI-FILE:") + path + QStringLiteral(">]\r\n") + lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n[<END-FILE>]\r\n");
}

} // namespace

TEST(MessageFile, ReadsTheStoredLayout)
{
    const QString path = scratch(QStringLiteral("m.pmzx"));
    writeMessage(path, layout(QStringLiteral("<html><body>Ciao</body></html>"), {QStringLiteral("C:\\docs\\a.pdf")},
                              entry(QStringLiteral("C:\\docs\\a.pdf"), "PDF")));
    EXPECT_TRUE(MessageFile::ControllaFormatoFileMessaggio(path));
    EXPECT_TRUE(MessageFile::ControllaSeVersione4(path));
    QString error;
    const auto m = MessageFile::read(path, &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_EQ(m->subject, QStringLiteral("Oggetto àè"));
    EXPECT_EQ(m->priority, QStringLiteral("HI"));
    EXPECT_EQ(m->attachmentLines, QStringList{QStringLiteral("C:\\docs\\a.pdf")});
    EXPECT_EQ(m->body, QStringLiteral("<html><body>Ciao</body></html>\r\n"));
    ASSERT_EQ(m->entries.size(), 1);
    EXPECT_EQ(m->entries.at(0).name(), QStringLiteral("a.pdf"));
}

TEST(MessageFile, ChecksTellOldFormMissingFileAndMissingMarker)
{
    const QString old = scratch(QStringLiteral("old.pmz"));
    writeMessage(old, layout(QStringLiteral("<p>x</p>"), {}, {}, false));
    EXPECT_TRUE(MessageFile::ControllaFormatoFileMessaggio(old));
    EXPECT_FALSE(MessageFile::ControllaSeVersione4(old));

    EXPECT_FALSE(MessageFile::ControllaFormatoFileMessaggio(scratch(QStringLiteral("none.pmzx"))));
    QString error;
    EXPECT_FALSE(MessageFile::ControllaSeVersione4(scratch(QStringLiteral("none.pmzx")), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString broken = scratch(QStringLiteral("broken.pmzx"));
    writeMessage(broken, layout(QStringLiteral("<p>x</p>"), {}, {}).remove(QStringLiteral("[<END-MESS>]")));
    EXPECT_FALSE(MessageFile::ControllaFormatoFileMessaggio(broken));
    EXPECT_FALSE(MessageFile::read(broken));
}

TEST(MessageFile, MarkersWithBlanksAroundThemAreFound)
{
    const QString path = scratch(QStringLiteral("m.pmzx"));
    QString t = layout(QStringLiteral("line1\r\n  line2  "), {}, {});
    t.replace(QStringLiteral("[<INI-MESS>]\r\n"), QStringLiteral("  [<INI-MESS>] \r\n"));
    t.replace(QStringLiteral("\r\n[<END-MESS>]"), QStringLiteral("\r\n\t[<END-MESS>]  "));
    writeMessage(path, t);
    const auto m = MessageFile::read(path);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->body, QStringLiteral("line1\r\n  line2  \r\n"));
}

TEST(MessageFile, AttachmentListWithoutEndMarkerIsAnErrorNotAnEndlessRead)
{
    const QString path = scratch(QStringLiteral("m.pmzx"));
    writeMessage(
        path, QStringLiteral("[<INI-SUBJ>]s[<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\na\r\nb\r\n"));
    QString error;
    EXPECT_FALSE(MessageFile::read(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("m.pmzx")));
}

TEST(MessageFile, PriorityCodes)
{
    EXPECT_EQ(MessageFile::smtpPriority(QStringLiteral("HI")), 1);
    EXPECT_EQ(MessageFile::smtpPriority(QStringLiteral("LW")), 4);
    EXPECT_EQ(MessageFile::smtpPriority(QStringLiteral("NR")), 3);
    EXPECT_EQ(MessageFile::smtpPriority(QStringLiteral("hi")), 3);
    EXPECT_EQ(MessageFile::smtpPriority(QString()), 3);
    EXPECT_EQ(MessageFileWriter::priorityCode(false, false), QStringLiteral("NR"));
    EXPECT_EQ(MessageFileWriter::priorityCode(true, false), QStringLiteral("LW"));
    EXPECT_EQ(MessageFileWriter::priorityCode(true, true), QStringLiteral("HI"));
}

struct ExtensionCase
{
    const char* name;
    const char* in;
    const char* out;
};

class WriterExtension : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(WriterExtension, AppliesThePmzxRule)
{
    EXPECT_EQ(MessageFileWriter::withExtension(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterExtension,
                         ::testing::Values(ExtensionCase{"txt", "/a/news.txt", "/a/news.pmzx"},
                                           ExtensionCase{"none", "/a/news", "/a/news.pmzx"},
                                           ExtensionCase{"upper", "/a/News.PMZX", "/a/News.PMZX"},
                                           ExtensionCase{"dotFolder", "/my.docs/news", "/my.docs/news.pmzx"},
                                           ExtensionCase{"backslash", "C:\\my.docs\\news", "C:\\my.docs\\news.pmzx"},
                                           ExtensionCase{"old", "/a/old.pmz", "/a/old.pmzx"}),
                         testsupport::CaseName());

class MessageRoundTrip : public ::testing::Test
{
protected:
    QString folder = scratch(QStringLiteral("src"));
    void SetUp() override { QDir().mkpath(folder); }
};

TEST_F(MessageRoundTrip, AttachmentsAndImagesComeBackByteIdentical)
{
    writeBytes(folder + QStringLiteral("/report.pdf"), binary(100000, 1));
    writeBytes(folder + QStringLiteral("/empty.txt"), QByteArray());
    writeBytes(folder + QStringLiteral("/img/Logo.png"), png(3000, 2));
    writeBytes(folder + QStringLiteral("/other/logo.png"), png(2000, 3));
    MessageFileWriter::Content c;
    c.subject = QStringLiteral("Offerta ☃ speciale");
    c.priority = QStringLiteral("LW");
    c.attachments = {folder + QStringLiteral("/report.pdf"), folder + QStringLiteral("/empty.txt")};
    c.body = QStringLiteral("<html><body background=\"img/Logo.png\"><img src=\"img/Logo.png\">"
                            "<img src=\"file://%1/other/logo.png\"><img src=\"https://x.org/r.png\">"
                            "<img src=\"http://x.org/r.png\"></body></html>")
                 .arg(folder);
    QString written, error;
    ASSERT_TRUE(MessageFileWriter::save(folder + QStringLiteral("/msg"), c, &written, &error)) << error.toStdString();
    EXPECT_EQ(written, folder + QStringLiteral("/msg.pmzx"));
    EXPECT_TRUE(readBytes(written).startsWith(QByteArray("\xFF\xFE", 2)));

    const auto m = MessageFile::read(written, &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_EQ(m->subject, c.subject);
    EXPECT_EQ(m->priority, QStringLiteral("LW"));
    EXPECT_EQ(m->attachmentLines, c.attachments);
    EXPECT_EQ(m->body, c.body + QStringLiteral("\r\n"));
    // Two attachments and two distinct images (the logo used twice is embedded once).
    ASSERT_EQ(m->entries.size(), 4);

    const QString work = WorkFolder::create();
    ASSERT_FALSE(work.isEmpty());
    const UnpackedMessage u = UnpackedMessage::unpack(*m, work);
    EXPECT_TRUE(u.problems().isEmpty());
    EXPECT_EQ(readBytes(u.attachmentFile(0)), binary(100000, 1));
    EXPECT_TRUE(u.attachmentFile(1).isEmpty()); // a zero-byte file is not recreated
    const QString logo = u.imageFile(QStringLiteral("img/Logo.png"));
    const QString other = u.imageFile(QStringLiteral("file://%1/other/logo.png").arg(folder));
    EXPECT_EQ(readBytes(logo), png(3000, 2));
    EXPECT_EQ(readBytes(other), png(2000, 3));
    EXPECT_NE(logo, other); // same name, two files
    EXPECT_TRUE(u.imageFile(QStringLiteral("https://x.org/r.png")).isEmpty());
    EXPECT_TRUE(QFileInfo(logo).absolutePath() + u'/' == work);
}

TEST_F(MessageRoundTrip, MarkerTextInBodyAndSubjectCannotBreakTheFile)
{
    writeBytes(folder + QStringLiteral("/a.bin"), binary(500, 4));
    MessageFileWriter::Content c;
    c.subject = QStringLiteral("x [<END-SUBJ>] y\r\nz [<INI-FILE:evil>]");
    c.attachments = {folder + QStringLiteral("/a.bin")};
    c.body = QStringLiteral("<p>[<END-MESS>]</p>\r\n[<END-MESS>]\r\n[<INI-FILE:../../evil.sh>]\r\nZWNobw==\r\n"
                            "[<END-FILE>]\r\n<!-- [<INI-OBJECT>] -->");
    const QString path = folder + QStringLiteral("/m.pmzx");
    QString error;
    ASSERT_TRUE(MessageFileWriter::write(path, c, &error)) << error.toStdString();
    const auto m = MessageFile::read(path);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries.size(), 1);
    EXPECT_EQ(m->entries.at(0).name(), QStringLiteral("a.bin"));
    EXPECT_TRUE(m->body.contains(QStringLiteral("[&lt;END-MESS>]")));
    EXPECT_FALSE(m->subject.contains(u'\n'));
    EXPECT_TRUE(m->subject.startsWith(QStringLiteral("x ")));
}

TEST_F(MessageRoundTrip, UnreadableAttachmentFailsNamingItAndKeepsTheOldFile)
{
    const QString path = folder + QStringLiteral("/m.pmzx");
    writeBytes(path, "previous");
    MessageFileWriter::Content c;
    c.attachments = {folder + QStringLiteral("/gone.pdf")};
    QString error;
    EXPECT_FALSE(MessageFileWriter::write(path, c, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone.pdf")));
    EXPECT_EQ(readBytes(path), QByteArray("previous"));
}

TEST_F(MessageRoundTrip, AMissingImageIsLeftOutAndTheSaveGoesOn)
{
    const QString path = folder + QStringLiteral("/m.pmzx");
    MessageFileWriter::Content c;
    c.body = QStringLiteral("<img src=\"missing.png\"><p>text</p>");
    QString error;
    ASSERT_TRUE(MessageFileWriter::write(path, c, &error)) << error.toStdString();
    const auto m = MessageFile::read(path);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->entries.isEmpty());
    EXPECT_TRUE(m->body.contains(QStringLiteral("missing.png")));
}

// A page may name any local file; only the pictures it shows travel with it.
struct EmbedCase
{
    const char* name;
    const char* element; // %1 is the referenced file
    bool embedded;
};

class EmbeddedFiles : public ::testing::TestWithParam<EmbedCase>
{
};

TEST_P(EmbeddedFiles, OnlyImagesTheMessageShows)
{
    const QString folder = scratch(QStringLiteral("embed"));
    writeBytes(folder + QStringLiteral("/pic.png"), png(400, 5));
    writeBytes(folder + QStringLiteral("/private.key"), QByteArray("-----BEGIN PRIVATE KEY-----\nsecret\n"));
    const QString body = QString::fromUtf8(GetParam().element).arg(folder);
    const QStringList files = MessageFileWriter::bodyFiles(body, folder);
    EXPECT_EQ(files.size(), GetParam().embedded ? 1 : 0) << files.join(u' ').toStdString();

    MessageFileWriter::Content c;
    c.body = body;
    const QString path = folder + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(path, c));
    const QString text = platform::TextFile::read(path).text;
    EXPECT_FALSE(text.contains(QStringLiteral("private.key>]")));
    EXPECT_FALSE(text.contains(QString::fromLatin1(QByteArray("-----BEGIN PRIVATE KEY-----").toBase64().left(20))));
}

INSTANTIATE_TEST_SUITE_P(
    Body, EmbeddedFiles,
    ::testing::Values(EmbedCase{"img", "<img src=\"pic.png\">", true},
                      EmbedCase{"imgAbsoluteFileUrl", "<img src=\"FILE://%1/pic.png\">", true},
                      EmbedCase{"inputImage", "<input type=\"IMAGE\" src=\"pic.png\">", true},
                      EmbedCase{"tableBackground", "<table background=\"pic.png\"><tr><td>x</td></tr></table>", true},
                      EmbedCase{"scriptPrivateFile", "<script src=\"%1/private.key\"></script>", false},
                      EmbedCase{"iframePrivateFile", "<iframe src=\"private.key\"></iframe>", false},
                      EmbedCase{"embedPrivateFile", "<embed src=\"private.key\">", false},
                      EmbedCase{"imgNamingPrivateFile", "<img src=\"private.key\">", false},
                      EmbedCase{"backgroundNamingPrivateFile", "<body background=\"%1/private.key\">x</body>", false},
                      EmbedCase{"scriptPicture", "<script src=\"pic.png\"></script>", false},
                      EmbedCase{"remoteImage", "<img src=\"HTTPS://example.org/pic.png\">", false},
                      EmbedCase{"textInput", "<input type=\"text\" src=\"pic.png\">", false}),
    testsupport::CaseName());

// The file a save writes, byte for byte: attachments first, then the
// pictures the body shows, each once, in the order the parsed document has
// them (a picture the parser moves in front of its table comes first).
struct SavedBodyCase
{
    const char* name;
    const char* body;      // %1 is the folder of the pictures
    const char* pictures;  // the embedded pictures, by name, separated by "|"
    int filler = 0;        // paragraphs added after the body, for a large one
    const char* tail = ""; // then this
};

class SavedBodies : public ::testing::TestWithParam<SavedBodyCase>
{
};

TEST_P(SavedBodies, TheFileHoldsTheBodyAndEachShownPictureOnce)
{
    const QString folder = scratch(QStringLiteral("saved-%1").arg(QString::fromLatin1(GetParam().name)));
    const QStringList names = {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"),
                               QStringLiteral("d.png")};
    for (int i = 0; i < names.size(); ++i)
        writeBytes(folder + u'/' + names.at(i), png(300 + i * 97, 10 + i));
    writeBytes(folder + QStringLiteral("/report.bin"), binary(5000, 7));
    writeBytes(folder + QStringLiteral("/empty.txt"), QByteArray());
    QString body = QString::fromUtf8(GetParam().body).arg(folder);
    for (int i = 0; i < GetParam().filler; ++i)
        body += QStringLiteral("<p>Paragrafo %1 àè <b>ipsum</b></p>\r\n").arg(i);
    body += QString::fromUtf8(GetParam().tail);

    MessageFileWriter::Content c;
    c.subject = QStringLiteral("Oggetto àè");
    c.priority = QStringLiteral("HI");
    c.attachments = {folder + QStringLiteral("/report.bin"), folder + QStringLiteral("/empty.txt")};
    c.body = body;
    c.baseFolder = folder;
    const QString path = folder + QStringLiteral("/m.pmzx");
    QString error;
    ASSERT_TRUE(MessageFileWriter::write(path, c, &error)) << error.toStdString();

    QString objects = entry(c.attachments.at(0), binary(5000, 7)) + entry(c.attachments.at(1), QByteArray());
    const QString pictures = QString::fromLatin1(GetParam().pictures);
    for (const QString& name : pictures.split(u'|', Qt::SkipEmptyParts))
        objects += entry(folder + u'/' + name, png(300 + int(names.indexOf(name)) * 97, 10 + int(names.indexOf(name))));
    const QString text = QChar(0xFEFF) + layout(MessageFileWriter::safeBody(body), c.attachments, objects);
    const QByteArray expected(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray written = readBytes(path);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << platform::TextFile::read(path).text.right(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SavedBodies,
    ::testing::Values(
        SavedBodyCase{"noPictures", "<html><body><p>Solo testo</p></body></html>", ""},
        SavedBodyCase{"pictureNamedTwice",
                      "<html><body><img src=\"a.png\"><p>x</p><img src=\"a.png\"><img src=\"%1/a.png\"></body></html>",
                      "a.png"},
        SavedBodyCase{"backgroundPictures",
                      "<html><body background=\"c.png\"><table background=\"b.png\"><tr><td background=\"c.png\">"
                      "<img src=\"a.png\"></td></tr></table></body></html>",
                      "c.png|b.png|a.png"},
        SavedBodyCase{"crLfMixes",
                      "<html>\r\n<body>\n<img\r\nsrc=\"b.png\">\r<p>x</p>\n\r<img src=\"c\r\n.png\">\r\n</body></html>",
                      "b.png|c.png"},
        SavedBodyCase{"documentOrderNotNameOrder",
                      "<img src=\"d.png\"><img src=\"https://example.org/a.png\"><img src=\"missing.png\">"
                      "<input type=\"image\" src=\"b.png\"><script src=\"c.png\"></script><img src=\"a.png\">",
                      "d.png|b.png|a.png"},
        SavedBodyCase{"pictureMovedBeforeItsTable",
                      "<table><tr><td><img src=\"a.png\"></td></tr><img src=\"b.png\"></table>", "b.png|a.png"},
        SavedBodyCase{"attachmentsNamedInTheBody", "<img src=\"report.bin\"><img src=\"empty.txt\"><img src=\"c.png\">",
                      "c.png"},
        SavedBodyCase{"picturesAfterALargeBody", "<html><body><img src=\"b.png\">", "b.png|d.png|a.png", 30000,
                      "<img src=\"d.png\"><p background=\"a.png\">x</p></body></html>"},
        SavedBodyCase{"markerTextInBody", "<p>[<END-MESS>]</p><img src=\"a.png\">", "a.png"}),
    testsupport::CaseName());

TEST_F(MessageRoundTrip, MissingFolderFailsNamingTheFile)
{
    MessageFileWriter::Content c;
    QString error;
    EXPECT_FALSE(MessageFileWriter::write(folder + QStringLiteral("/no/such/m.pmzx"), c, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("m.pmzx")));
}

TEST_F(MessageRoundTrip, EmptyMessageIsStillCurrentForm)
{
    const QString path = folder + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(path, MessageFileWriter::Content{}));
    const auto text = platform::TextFile::read(path).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("[<INI-SUBJ>][<END-SUBJ>]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[<INI-ALLG>]\r\n[<END-ALLG>]\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("[<INI-OBJECT>]\r\n[<END-OBJECT>]\r\n")));
    EXPECT_TRUE(MessageFile::ControllaSeVersione4(path));
}

struct HostileCase
{
    const char* name;
    const char* header;
};

class HostileEntry : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileEntry, NeverWritesOutsideTheWorkFolder)
{
    const QString path = scratch(QStringLiteral("h.pmzx"));
    writeMessage(
        path, layout(QStringLiteral("<p>x</p>"), {},
                     entry(QString::fromUtf8(GetParam().header), "owned") + entry(QStringLiteral("ok.txt"), "fine")));
    const auto m = MessageFile::read(path);
    ASSERT_TRUE(m);
    const QString work = WorkFolder::create();
    // Every file under the data root, to tell what the unpacking added.
    const auto filesUnder = [](const QString& root) {
        QSet<QString> files;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.insert(QFileInfo(it.next()).absoluteFilePath());
        return files;
    };
    const QSet<QString> before = filesUnder(TestEnvironment::dataRoot());
    const UnpackedMessage u = UnpackedMessage::unpack(*m, work);
    // Nothing outside the work folder: every file the unpacking added lies
    // directly in it, and it holds no folder of an entry's making.
    const QSet<QString> added = filesUnder(TestEnvironment::dataRoot()) - before;
    EXPECT_FALSE(added.isEmpty());
    for (const QString& f : added)
        EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(work).absolutePath()) << f.toStdString();
    EXPECT_TRUE(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::dataRoot() + QStringLiteral("/evil")));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(work + QStringLiteral("../evil"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(work + QStringLiteral("../../evil"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil")));
    EXPECT_EQ(readBytes(work + QStringLiteral("ok.txt")), QByteArray("fine"));
    for (const UnpackedMessage::File& f : u.files()) {
        if (!f.localPath.isEmpty()) {
            EXPECT_EQ(QFileInfo(f.localPath).absolutePath() + u'/', work);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEntry,
                         ::testing::Values(HostileCase{"dotdot", ".."}, HostileCase{"dotdotSlash", "../evil"},
                                           HostileCase{"winDotDot", "..\\..\\evil"},
                                           HostileCase{"absolute", "/tmp/evil"}, HostileCase{"empty", ""},
                                           HostileCase{"trailingSlash", "evil/"}, HostileCase{"dot", "."}),
                         testsupport::CaseName());

TEST(MessageFileUnpack, SameNameEntriesStayTwoFilesAndCorruptEntriesAreSkipped)
{
    const QString path = scratch(QStringLiteral("s.pmzx"));
    QString objects =
        entry(QStringLiteral("C:\\a\\logo.gif"), "first") + entry(QStringLiteral("C:\\b\\logo.gif"), "second");
    objects += QStringLiteral("[<INI-FILE:no-end-of-header\r\nAAAA\r\n[<END-FILE>]\r\n");
    objects += QStringLiteral("[<INI-FILE:cut.bin>]\r\n");
    writeMessage(path, layout(QStringLiteral("<img src=\"C:\\b\\logo.gif\"><img src=\"c:/a/LOGO.gif\">"), {}, objects));
    const auto m = MessageFile::read(path);
    ASSERT_TRUE(m);
    const QString work = WorkFolder::create();
    const UnpackedMessage u = UnpackedMessage::unpack(*m, work);
    EXPECT_EQ(readBytes(u.imageFile(QStringLiteral("C:\\b\\logo.gif"))), QByteArray("second"));
    EXPECT_EQ(readBytes(u.imageFile(QStringLiteral("file:///c:/a/LOGO.gif"))), QByteArray("first"));
    // A bare name alone resolves to the later entry, as before.
    EXPECT_EQ(readBytes(u.imageFile(QStringLiteral("logo.gif"))), QByteArray("second"));
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 2);
}

TEST(MessageFileUnpack, ReferenceHelpers)
{
    EXPECT_TRUE(UnpackedMessage::isRemote(QStringLiteral("http://a/b.png")));
    EXPECT_TRUE(UnpackedMessage::isRemote(QStringLiteral("HTTPS://a/b.png")));
    EXPECT_TRUE(UnpackedMessage::isRemote(QStringLiteral("cid:abc")));
    EXPECT_FALSE(UnpackedMessage::isRemote(QStringLiteral("c:\\x.png")));
    EXPECT_FALSE(UnpackedMessage::isRemote(QStringLiteral("file:///x.png")));
    EXPECT_FALSE(UnpackedMessage::isRemote(QStringLiteral("img/x.png")));
    EXPECT_EQ(UnpackedMessage::normalizeReference(QStringLiteral("file:///C:/Images/Logo  A.GIF\r\n")),
              QStringLiteral("C:\\Images\\Logo A.GIF"));
}

TEST(WorkFolder, TwoFoldersInOneSecondAreDistinctAndRemovalStaysInside)
{
    const QString a = WorkFolder::create();
    const QString b = WorkFolder::create();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(u'/'));
    WorkFolder::remove(a);
    EXPECT_FALSE(QFileInfo::exists(a));
    const QString outside = scratch(QStringLiteral("keep"));
    QDir().mkpath(outside);
    WorkFolder::remove(outside);
    EXPECT_TRUE(QFileInfo::exists(outside));
}
