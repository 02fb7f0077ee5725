/*
 * Checks that UnpackedMessage::unpack writes each entry of a MessageFile to a file of its own in a
 * work folder, quickly, even when thousands of entries share one name. A clashing name gets a "
 * (n)" suffix before its extension, skipping any numbered name already taken, compared without
 * regard to case. One test builds the stored text format, parses it with MessageFile::parse and
 * then maps attachment lines and image references to unpacked paths through attachmentFile and
 * imageFile.
 */
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "messagefile/WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

MessageFile withEntries(const QStringList& names)
{
    MessageFile m;
    for (const QString& n : names)
        m.entries.append({QStringLiteral("C:\\img\\") + n, QString::fromLatin1(n.toUtf8().toBase64())});
    return m;
}

// An empty array when the file cannot be opened, so a missing file fails the comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(HostileMessageFile, FiveThousandEntriesOfOneNameAreUnpackedFastEachToAFileOfItsOwn)
{
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names << QStringLiteral("logo.gif");
    const QString work = WorkFolder::create();
    QElapsedTimer t;
    t.start();
    const UnpackedMessage u = UnpackedMessage::unpack(withEntries(names), work);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(u.problems().isEmpty());
    ASSERT_EQ(u.files().size(), 5000);
    // The first entry keeps its name, the second gets (2), and the numbering runs up to (5000).
    EXPECT_EQ(u.files().at(0).localPath, work + QStringLiteral("logo.gif"));
    EXPECT_EQ(u.files().at(1).localPath, work + QStringLiteral("logo (2).gif"));
    EXPECT_EQ(u.files().at(4999).localPath, work + QStringLiteral("logo (5000).gif"));
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 5000);
}

// A stored message as the editor opens it: thousands of attachments and
// images of one name, the attachment list naming them in another form than
// the file headers ("/" instead of "\\"), each image referred to by its own
// folder. Each attachment line and each reference used to be looked up by a
// pass over every file.
TEST(HostileMessageFile, AMessageOfThousandsOfFilesOfOneNameOpensFastWithNoneLost)
{
    constexpr int attachments = 3000;
    constexpr int images = 3000;
    // Sections are marked by [<INI-...>] and [<END-...>] lines; the attachment list names files
    // with "/" while the file headers use "\\".
    QString text = QStringLiteral("[<INI-SUBJ>]Many[<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n");
    for (int i = 0; i < attachments; ++i)
        text += QStringLiteral("C:/docs/report.pdf\r\n");
    text += QStringLiteral("[<END-ALLG>]\r\n[<INI-MESS>]\r\n<html><body>");
    for (int i = 0; i < images; ++i)
        text += QStringLiteral("<img src=\"img/%1/logo.gif\">").arg(i);
    text += QStringLiteral("</body></html>\r\n[<END-MESS>]\r\n[<INI-OBJECT>]\r\n");
    auto entry = [&text](const QString& path, const QByteArray& content) {
        text += QStringLiteral("[<INI-FILE:%1>]\r\n%2\r\n[<END-FILE>]\r\n")
                    .arg(path, QString::fromLatin1(content.toBase64()));
    };
    for (int i = 0; i < attachments; ++i)
        entry(QStringLiteral("C:\\docs\\report.pdf"), "report " + QByteArray::number(i));
    for (int i = 0; i < images; ++i)
        entry(QStringLiteral("C:\\site\\img\\%1\\logo.gif").arg(i), "image " + QByteArray::number(i));
    text += QStringLiteral("[<END-OBJECT>]\r\n");

    const QString work = WorkFolder::create();
    QElapsedTimer t;
    t.start();
    QString error;
    const auto message = MessageFile::parse(text, &error);
    ASSERT_TRUE(message) << error.toStdString();
    const UnpackedMessage u = UnpackedMessage::unpack(*message, work);
    QStringList attached;
    for (int i = 0; i < attachments; ++i)
        attached << u.attachmentFile(i);
    QStringList referenced;
    for (int i = 0; i < images; ++i)
        referenced << u.imageFile(QStringLiteral("img/%1/logo.gif").arg(i));
    const qint64 took = t.elapsed();
    // The timed span covers parsing, unpacking and all six thousand lookups.
    EXPECT_LT(took, 1500);

    EXPECT_TRUE(u.problems().isEmpty());
    ASSERT_EQ(u.files().size(), attachments + images);
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), attachments + images);
    // Each entry under a name of its own, with its own content.
    EXPECT_EQ(contents(work + QStringLiteral("report.pdf")), QByteArray("report 0"));
    // The 3000th attachment holds "report 2999" because the numbering starts at (2) for the second
    // entry.
    EXPECT_EQ(contents(work + QStringLiteral("report (3000).pdf")), QByteArray("report 2999"));
    EXPECT_EQ(contents(work + QStringLiteral("logo.gif")), QByteArray("image 0"));
    EXPECT_EQ(contents(work + QStringLiteral("logo (3000).gif")), QByteArray("image 2999"));
    // A line that names no header exactly takes the last entry of its name.
    EXPECT_EQ(attached.count(work + QStringLiteral("report (3000).pdf")), attachments);
    // Each reference finds the image of its own folder.
    for (int i : {0, 1, 1500, images - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contents(referenced.at(i)), "image " + QByteArray::number(i));
    }
    // Distinct paths for every reference: none of them shares an image with another.
    EXPECT_EQ(QSet<QString>(referenced.begin(), referenced.end()).size(), images);
}

TEST(HostileMessageFile, NumberedNamesAlreadyTakenAreSkipped)
{
    const QString work = WorkFolder::create();
    // The second a.txt skips "a (2).txt", taken as "A (2).txt", and becomes "a (3).txt"; "a
    // (3).TXT" then clashes and gets "a (3) (2).TXT"; "A.txt" finds (2) and (3) taken and gets
    // (4); a name without an extension gets its number at the end.
    const UnpackedMessage u = UnpackedMessage::unpack(
        withEntries({QStringLiteral("a.txt"), QStringLiteral("A (2).txt"), QStringLiteral("a.txt"),
                     QStringLiteral("a (3).TXT"), QStringLiteral("A.txt"), QStringLiteral("noext"),
                     QStringLiteral("noext")}),
        work);
    QStringList got;
    for (const UnpackedMessage::File& f : u.files())
        got << f.localPath.mid(work.size());
    EXPECT_EQ(got, (QStringList{QStringLiteral("a.txt"), QStringLiteral("A (2).txt"), QStringLiteral("a (3).txt"),
                                QStringLiteral("a (3) (2).TXT"), QStringLiteral("A (4).txt"), QStringLiteral("noext"),
                                QStringLiteral("noext (2)")}));
    // The renamed file still holds the bytes of the entry named "a (3).TXT".
    EXPECT_EQ(contents(work + QStringLiteral("a (3) (2).TXT")), QByteArray("a (3).TXT"));
}
