// Work folders, picture adoption, opening message files and the template gallery.
#include "editor/EditorSession.h"
#include "editor/ImageAdoption.h"
#include "editor/MessageOpening.h"
#include "editor/TemplateGallery.h"
#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Paths.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QCoreApplication>

using namespace editortest;

// ---------------------------------------------------------------- sessions

TEST(EditorSession, EachEditorHasItsOwnFoldersAndDeletesOnlyItsOwn)
{
    // Sessions share one elaboration folder, and each folder is named with "Quillet-", the process
    // id and a dash.
    const QString elaboration = scratch(QStringLiteral("Elaboration/"));
    auto a = EditorSession::start(elaboration);
    auto b = EditorSession::start(elaboration);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->folder(), b->folder());
    EXPECT_TRUE(
        QDir(a->folder()).dirName().startsWith(QStringLiteral("Quillet-%1-").arg(QCoreApplication::applicationPid())));
    const QString wa = a->newWorkFolder();
    // Two work folders asked for within the same second still get distinct paths.
    const QString wa2 = a->newWorkFolder(); // same second: still a folder of its own
    const QString wb = b->newWorkFolder();
    ASSERT_FALSE(wa.isEmpty() || wa2.isEmpty() || wb.isEmpty());
    EXPECT_NE(wa, wa2);
    writeBytes(wb + QStringLiteral("keep.png"), "b");
    writeBytes(wa + QStringLiteral("gone.png"), "a");
    // removeWorkFolder leaves alone another session's work folder and any folder outside the
    // session; only a's own work folder is deleted.
    a->removeWorkFolder(wb); // not its own: untouched
    EXPECT_TRUE(QFileInfo::exists(wb + QStringLiteral("keep.png")));
    const QString outside = scratch(QStringLiteral("user/"));
    writeBytes(outside + QStringLiteral("file.txt"), "user");
    a->removeWorkFolder(outside);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("file.txt")));
    a->removeWorkFolder(wa);
    EXPECT_FALSE(QFileInfo::exists(wa));

    // From a's point of view, b counts as running.
    EXPECT_TRUE(EditorSession::othersRunning(elaboration, a.get()));
    const QString aFolder = a->folder();
    // Destroying a session removes its folder, leaves b's files in place, and from then on b sees
    // no other session.
    a.reset(); // a normal end removes the session
    EXPECT_FALSE(QFileInfo::exists(aFolder));
    EXPECT_TRUE(QFileInfo::exists(wb + QStringLiteral("keep.png")));
    EXPECT_FALSE(EditorSession::othersRunning(elaboration, b.get()));
}

TEST(EditorSession, AnEndedEditorsFolderIsFoundWithItsRecoveryCopy)
{
    const QString elaboration = scratch(QStringLiteral("Elaboration/"));
    auto crashed = EditorSession::start(elaboration);
    ASSERT_TRUE(crashed);
    const QString folder = crashed->folder();
    // A recovery copy and a note naming the message path are written before the session ends.
    writeBytes(crashed->recoveryFile(), "copy");
    ASSERT_TRUE(crashed->writeRecoveryNote(QStringLiteral("/home/u/offer.pmzx")));
    // A crash: the lock goes with the process, the folder stays.
    crashed->finish(true);
    // A folder of the send window is never taken for an editor's.
    QDir().mkpath(elaboration + QStringLiteral("20240101_120000"));

    auto running = EditorSession::start(elaboration);
    // Only the crashed session's folder is returned, with its recovery file and the message path
    // taken from the note.
    QList<EditorSession::Orphan> orphans = EditorSession::orphans(elaboration);
    ASSERT_EQ(orphans.size(), 1);
    EXPECT_EQ(orphans.first().folder, folder);
    EXPECT_EQ(orphans.first().recoveryFile, folder + QStringLiteral("recovery.pmzx"));
    EXPECT_EQ(orphans.first().messagePath, QStringLiteral("/home/u/offer.pmzx"));
    // While one start deals with it, another start does not take it too.
    EXPECT_TRUE(EditorSession::orphans(elaboration).isEmpty());
    // discard deletes only the orphan's folder; the send window's folder and the running session
    // stay.
    EditorSession::discard(orphans.first());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(elaboration + QStringLiteral("20240101_120000")));
    EXPECT_TRUE(QFileInfo::exists(running->folder()));
}

// ---------------------------------------------------------------- adoption

class Adoption : public ::testing::Test
{
protected:
    // Two pictures share the name Top.PNG in different folders and differ in size, and secret.txt
    // is a file that is not a picture.
    void SetUp() override
    {
        QDir().mkpath(work);
        writePng(base + QStringLiteral("img/Top.PNG"), 4, 4, 0xffff0000);
        writePng(base + QStringLiteral("other/Top.PNG"), 5, 5, 0xff00ff00);
        writeBytes(base + QStringLiteral("secret.txt"), "private");
    }
    QString base = scratch(QStringLiteral("page/"));
    QString work = scratch(QStringLiteral("work/"));
};

TEST_F(Adoption, CopiesPicturesKeepingCaseAndTellsSameNamesApart)
{
    const QString html =
        QStringLiteral("<body background=\"img/Top.PNG\"><img src=\"img/Top.PNG\"><img src=\"FILE://%1other/Top.PNG\">"
                       "<img src=\"HTTPS://example.org/a.png\"><img src=\"missing.png\">"
                       "<script src=\"secret.txt\"></script><img src=\"secret.txt\"><img src=\"\"></body>")
            .arg(base);
    const ImageAdoption::Result r = ImageAdoption::adopt(html, base, work);
    // Top.PNG is referenced twice but copied once; the other folder's picture is the second copy.
    EXPECT_EQ(r.copied.size(), 2);
    EXPECT_EQ(readBytes(work + QStringLiteral("Top.PNG")), pngBytes(4, 4, 0xffff0000));
    // The clashing name becomes "Top (2).PNG", keeping the extension's letter case.
    EXPECT_EQ(readBytes(work + QStringLiteral("Top (2).PNG")), pngBytes(5, 5, 0xff00ff00));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("secret.txt")));
    EXPECT_TRUE(
        r.html.contains(QStringLiteral("<body background=\"Top.PNG\"><img src=\"Top.PNG\"><img src=\"Top (2).PNG\">")))
        << r.html.toStdString();
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"HTTPS://example.org/a.png\">")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"missing.png\">")));
    // References that are not taken over (the script, the text file, the missing and the remote
    // picture) stay in the markup unchanged.
    EXPECT_TRUE(r.html.contains(QStringLiteral("<script src=\"secret.txt\">")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"secret.txt\">")));
    EXPECT_EQ(r.adopted, 3);
    // A second pass over the adopted page finds everything in place.
    const ImageAdoption::Result again = ImageAdoption::adopt(r.html, work, work);
    EXPECT_EQ(again.html, r.html);
    EXPECT_TRUE(again.copied.isEmpty());
}

// ---------------------------------------------------------------- opening message files

class Opening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(work);
        writeBytes(source + QStringLiteral("report.pdf"), QByteArray(3000, 'r'));
        writePng(source + QStringLiteral("img/logo.png"), 8, 8, 0xff0000ff);
    }
    QString source = scratch(QStringLiteral("source/"));
    QString work = scratch(QStringLiteral("work/"));
    // The subject has spaces around it, the priority is "LW", and the body refers to a picture by
    // a relative path beside the message.
    QString writeCurrent(const QString& subject = QStringLiteral("  Offerta speciale  "))
    {
        MessageFileWriter::Content c;
        c.subject = subject;
        c.priority = QStringLiteral("LW");
        c.attachments = {source + QStringLiteral("report.pdf")};
        c.body = QStringLiteral("<html><body><p>Testo</p><img src=\"img/logo.png\"></body></html>");
        const QString path = source + QStringLiteral("offer.pmzx");
        EXPECT_TRUE(MessageFileWriter::write(path, c));
        return path;
    }
};

TEST_F(Opening, CurrentFormUnpacksAttachmentsAndPictures)
{
    // The sources are deleted after writing, so the attachment and the picture can only come out
    // of the message file itself.
    const QString path = writeCurrent();
    // On another machine the files named in the message do not exist.
    QDir(source + QStringLiteral("img")).removeRecursively();
    QFile::remove(source + QStringLiteral("report.pdf"));
    MessageOpening::Failure failure;
    const auto o = MessageOpening::open(path, work, &failure);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->version, 4);
    // Opening trims the subject's spaces, and "LW" sets low priority.
    EXPECT_EQ(o->subject, QStringLiteral("Offerta speciale"));
    EXPECT_TRUE(o->lowPriority);
    EXPECT_FALSE(o->highPriority);
    ASSERT_EQ(o->attachments.size(), 1);
    // The attachment is unpacked into the work folder with its full 3000 bytes.
    EXPECT_EQ(o->attachments.first(), work + QStringLiteral("report.pdf"));
    EXPECT_EQ(readBytes(o->attachments.first()), QByteArray(3000, 'r'));
    // The picture reference is rewritten to the bare name of the copy in the work folder.
    EXPECT_TRUE(o->body.contains(QStringLiteral("<img src=\"logo.png\">"))) << o->body.toStdString();
    EXPECT_EQ(readBytes(work + QStringLiteral("logo.png")), pngBytes(8, 8, 0xff0000ff));
}

TEST_F(Opening, OlderFormKeepsExistingAttachmentsAndNamesMissingOnes)
{
    const QString path = source + QStringLiteral("old.pmzx"); // the extension plays no part
    // The older form is written by hand in UTF-16: one attachment that exists and one Windows path
    // that does not.
    ASSERT_TRUE(platform::TextFile::writeUtf16(
        path,
        QStringLiteral("[<INI-SUBJ>]Vecchio[<END-SUBJ>]\r\n[<INI-PRIO>]hi[<END-PRIO>]\r\n[<INI-ALLG>]\r\n%1\r\n"
                       "C:\\Documenti\\listino.xls\r\n[<END-ALLG>]\r\n[<INI-MESS>]\r\n<img src=\"img/logo.png\">\r\n"
                       "[<END-MESS>]\r\n")
            .arg(source + QStringLiteral("report.pdf"))));
    const auto o = MessageOpening::open(path, work);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->version, 3);
    EXPECT_FALSE(o->lowPriority || o->highPriority); // "hi" in lower case is normal priority
    // Existing attachments stay at their own path; a missing one is reported by file name only.
    EXPECT_EQ(o->attachments, QStringList{source + QStringLiteral("report.pdf")});
    EXPECT_EQ(o->missingAttachments, QStringList{QStringLiteral("listino.xls")});
    EXPECT_TRUE(o->body.contains(QStringLiteral("<img src=\"logo.png\">")));
    // In this form the picture is copied from beside the message file.
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("logo.png")));
}

struct RefusedCase
{
    const char* name;
    // When content is null, no file is written, so the open meets a missing path.
    const char* content; // nullptr: no file
    MessageOpening::Failure failure;
};

class RefusedFiles : public ::testing::TestWithParam<RefusedCase>
{
};

// Every refused case must set the failure kind, give a non-empty error text and leave the work
// folder empty.
TEST_P(RefusedFiles, NothingIsUnpacked)
{
    const QString work = scratch(QStringLiteral("work/"));
    QDir().mkpath(work);
    const QString path = scratch(QStringLiteral("m.pmzx"));
    if (GetParam().content) {
        ASSERT_TRUE(platform::TextFile::writeUtf16(path, QString::fromUtf8(GetParam().content)));
    }
    MessageOpening::Failure failure = MessageOpening::Failure::None;
    QString error;
    EXPECT_FALSE(MessageOpening::open(path, work, &failure, &error));
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(work).isEmpty());
}

// A missing file and one without an end marker count as NotMessageFile; an end marker on the same
// line as the body counts as Unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFiles,
    ::testing::Values(RefusedCase{"missing", nullptr, MessageOpening::Failure::NotMessageFile},
                      RefusedCase{"noEndMess",
                                  "[<INI-SUBJ>][<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n"
                                  "[<END-ALLG>]\r\n[<INI-MESS>]\r\n<p>x</p>\r\n",
                                  MessageOpening::Failure::NotMessageFile},
                      RefusedCase{"endMarkerNotAlone",
                                  "[<INI-SUBJ>][<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n"
                                  "[<END-ALLG>]\r\n[<INI-MESS>]\r\n<p>x</p>[<END-MESS>]\r\n",
                                  MessageOpening::Failure::Unreadable}),
    testsupport::CaseName());

// Reading a file of the current form and writing its content again gives the
// same bytes.
TEST_F(Opening, CurrentFormRoundTripIsByteExact)
{
    // Accented letters and quotes in the subject have to survive the read and the second write.
    const QString first = writeCurrent(QStringLiteral("Offerta àè \"speciale\""));
    const auto m = MessageFile::read(first);
    ASSERT_TRUE(m);
    MessageFileWriter::Content again;
    again.subject = m->subject;
    again.priority = m->priority;
    again.attachments = m->attachmentLines;
    QString body = m->body;
    // chop(2) removes the two characters that the written layout adds after the body.
    body.chop(2); // the line end the layout adds after the body
    again.body = body;
    const QString second = source + QStringLiteral("again.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(second, again));
    // Both files are compared byte for byte.
    EXPECT_EQ(readBytes(second), readBytes(first));
}

// The open in two steps: the stored body first, its pictures made those of
// the work folder next; the result is the one-step open's.
struct TwoStepCase
{
    // Case name used by CaseName for the parameterised test.
    const char* name;
    const char* body;    // as written (a picture "img/logo.png" lies beside the message)
    bool current;        // current form (pictures embedded) or the older one
    bool changedByAdopt; // the references change when the pictures are adopted
};

class TwoStepOpening : public Opening, public ::testing::WithParamInterface<TwoStepCase>
{
};

TEST_P(TwoStepOpening, ReadKeepsTheStoredBodyAndAdoptGivesTheOpenedOne)
{
    const TwoStepCase& c = GetParam();
    const QString body = QString::fromUtf8(c.body);
    const QString path = source + QStringLiteral("two.pmzx");
    if (c.current) {
        MessageFileWriter::Content content;
        content.body = body;
        // A bare name is a picture of the folder the page was edited in.
        content.baseFolder = body.contains(QStringLiteral("img/")) ? source : source + QStringLiteral("img/");
        ASSERT_TRUE(MessageFileWriter::write(path, content));
    } else {
        ASSERT_TRUE(platform::TextFile::writeUtf16(
            path, QStringLiteral("[<INI-SUBJ>]s[<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n"
                                 "[<END-ALLG>]\r\n[<INI-MESS>]\r\n%1\r\n[<END-MESS>]\r\n")
                      .arg(body)));
    }
    // read returns the body as stored, not yet adopted.
    const auto read = MessageOpening::read(path, work);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->adopted);
    EXPECT_EQ(read->body, body);
    EXPECT_EQ(read->version, c.current ? 4 : 3);
    // The guess the window starts the view on.
    EXPECT_EQ(MessageOpening::looksAdopted(*read), !c.changedByAdopt);
    // A copy is adopted so that read's result stays untouched for comparison.
    auto adopted = *read;
    MessageOpening::adopt(adopted);
    EXPECT_TRUE(adopted.adopted);
    EXPECT_EQ(adopted.body != body, c.changedByAdopt) << adopted.body.toStdString();
    // In every case the picture ends up in the work folder.
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("logo.png")));
    // A second adopt changes nothing.
    const QString once = adopted.body;
    MessageOpening::adopt(adopted);
    EXPECT_EQ(adopted.body, once);

    const QString otherWork = scratch(QStringLiteral("work-one-step/"));
    QDir().mkpath(otherWork);
    // Opening in one step into a separate folder must give the same body and the same number of
    // attachments as read followed by adopt.
    const auto opened = MessageOpening::open(path, otherWork);
    ASSERT_TRUE(opened);
    EXPECT_EQ(adopted.body, opened->body);
    EXPECT_EQ(adopted.attachments.size(), opened->attachments.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoStepOpening,
    ::testing::Values(
        TwoStepCase{"PictureBesideTheMessage", "<html><body><img src=\"img/logo.png\"></body></html>", true, true},
        TwoStepCase{"AsTheEditorSavesIt", "<html><body><img src=\"logo.png\"></body></html>", true, false},
        TwoStepCase{"OlderForm", "<html><body><p>x</p><img src=\"img/logo.png\"></body></html>", false, true}),
    testsupport::CaseName());

// ---------------------------------------------------------------- template gallery

struct ThumbCase
{
    const char* name;
    const char* file;
    bool thumbnail;
};

class Thumbnails : public ::testing::TestWithParam<ThumbCase>
{
};

TEST_P(Thumbnails, OnlyBmpJpgAndGif)
{
    // Only .bmp, .jpg and .gif in any letter case count; .jpeg, .png and names without an
    // extension do not.
    EXPECT_EQ(TemplateGallery::isThumbnail(QString::fromUtf8(GetParam().file)), GetParam().thumbnail);
}

INSTANTIATE_TEST_SUITE_P(Names, Thumbnails,
                         ::testing::Values(ThumbCase{"jpg", "a.jpg", true}, ThumbCase{"JPG", "a.JPG", true},
                                           ThumbCase{"Gif", "a.Gif", true}, ThumbCase{"bmp", "a.bmp", true},
                                           ThumbCase{"jpeg", "a.jpeg", false}, ThumbCase{"png", "a.png", false},
                                           ThumbCase{"none", "Modello", false}),
                         testsupport::CaseName());

TEST(TemplateGallery, PageLiesInTheFolderNamedLikeTheThumbnail)
{
    const QString folder = scratch(QStringLiteral("Template/Simple/"));
    writeBytes(folder + QStringLiteral("Modello012.jpg"), "x");
    writeBytes(folder + QStringLiteral("Modello012/012.HTML"), "<p>x</p>");
    writeBytes(folder + QStringLiteral("Lettera.gif"), "x");
    writeBytes(folder + QStringLiteral("Lettera/era.html"), "<p>x</p>"); // letter case of the name differs
    writeBytes(folder + QStringLiteral("notes.txt"), "x");
    // Each thumbnail is paired with the folder of its base name and the page inside it, whatever
    // the page extension's case; notes.txt yields no item.
    const auto items = TemplateGallery::list(folder);
    ASSERT_EQ(items.size(), 2);
    // Items come in name order, so Lettera comes before Modello012.
    EXPECT_EQ(items.at(0).thumbnail, folder + QStringLiteral("Lettera.gif"));
    EXPECT_EQ(items.at(0).page, folder + QStringLiteral("Lettera/era.html"));
    EXPECT_EQ(items.at(1).page, folder + QStringLiteral("Modello012/012.HTML"));
    // fileCount gives 3 for this layout of three files beside two page folders.
    EXPECT_EQ(TemplateGallery::fileCount(folder), 3);
}

TEST(TemplateGallery, ShippedGalleriesArriveOnceAndAreNeverOverwritten)
{
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Template");
    const QString target = scratch(QStringLiteral("data/Template/"));
    // A first provision copies both shipped galleries and returns their names in this order.
    EXPECT_EQ(TemplateGallery::provision(shipped, target),
              (QStringList{QStringLiteral("Simple"), QStringLiteral("Professional")}));
    // Each gallery has 4 items, each with a page and a thumbnail that QImage can load.
    for (const QString& gallery : TemplateGallery::galleries()) {
        const auto items = TemplateGallery::list(target + gallery);
        EXPECT_EQ(items.size(), 4) << gallery.toStdString();
        for (const auto& item : items) {
            EXPECT_FALSE(item.page.isEmpty()) << item.thumbnail.toStdString();
            EXPECT_FALSE(QImage(item.thumbnail).isNull()) << item.thumbnail.toStdString();
        }
    }
    // A template the user changed stays as it is.
    const QString page = TemplateGallery::list(target + QStringLiteral("Simple")).first().page;
    writeBytes(page, "mine");
    // A second provision copies nothing and returns an empty list, so the changed page keeps the
    // user's bytes.
    EXPECT_TRUE(TemplateGallery::provision(shipped, target).isEmpty());
    EXPECT_EQ(readBytes(page), QByteArray("mine"));
}
