/*
 * Opens a message file in two stages. read validates and parses it, unpacks the embedded files of
 * version 4 into the work folder and sorts the attachments into found and missing. adopt then
 * points the body's pictures at the work folder and drops the unpacked data; open runs the two in
 * that order. A failure returns nullopt with the optional reason and text filled in.
 */
#include "editor/MessageOpening.h"

#include "editor/ImageAdoption.h"
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

std::optional<MessageOpening::Opened> MessageOpening::open(const QString& path, const QString& workFolder,
                                                           Failure* failure, QString* error)
{
    std::optional<Opened> o = read(path, workFolder, failure, error);
    if (o)
        adopt(*o);
    return o;
}

std::optional<MessageOpening::Opened> MessageOpening::read(const QString& path, const QString& workFolder,
                                                           Failure* failure, QString* error)
{
    // Fills whichever outputs the caller passed and returns nullopt, so each early exit is one
    // statement.
    auto fail = [&](Failure why, const QString& text) -> std::optional<Opened> {
        if (failure)
            *failure = why;
        if (error)
            *error = text;
        return std::nullopt;
    };
    // Reset first, so an earlier value in the caller's variable does not survive a successful
    // read.
    if (failure)
        *failure = Failure::None;
    // One read serves both the format check and the parse: the file may be
    // many megabytes.
    const platform::TextReadResult text =
        path.isEmpty() || !QFileInfo(path).isFile() ? platform::TextReadResult{} : platform::TextFile::read(path);
    // A missing or non-regular path gets a default-constructed result; that case, like a file
    // lacking the markers, reports NotMessageFile. Unreadable is kept for parse failures.
    if (!text.ok || !MessageFile::hasAllMarkers(text.text))
        return fail(Failure::NotMessageFile,
                    QStringLiteral("%1: not a message file").arg(QDir::toNativeSeparators(path)));
    QString why;
    std::optional<MessageFile> file = MessageFile::parse(text.text, &why);
    if (!file)
        return fail(Failure::Unreadable, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));

    Opened o;
    o.path = path;
    o.workFolder = platform::Paths::withSlash(workFolder);
    o.version = file->version4 ? 4 : 3;
    o.subject = file->subject;
    o.highPriority = file->priority == QLatin1String("HI");
    o.lowPriority = file->priority == QLatin1String("LW");
    o.messageFolder = QFileInfo(path).absolutePath();
    // Marks the body as still stored, so a later adopt() does its work; the struct defaults to
    // true.
    o.adopted = false;
    // The layout ends the body with a line end of its own; it is not part of
    // the page (kept, it would grow the page by a line at every save).
    o.body = std::move(file->body);
    if (o.body.endsWith(QStringLiteral("\r\n")))
        o.body.chop(2);

    if (file->version4) {
        // Held through a shared pointer to const so adopt's callback can keep it alive after
        // o.unpacked is reset.
        auto unpacked = std::make_shared<const UnpackedMessage>(UnpackedMessage::unpack(*file, o.workFolder));
        o.problems = unpacked->problems();
        // Attachment i is unpacked file i; one that was not unpacked is reported in problems under
        // its listed file name.
        for (int i = 0; i < file->attachmentLines.size(); ++i) {
            const QString local = unpacked->attachmentFile(i);
            if (local.isEmpty())
                o.problems << QStringLiteral("%1: the attachment is not in the file")
                                  .arg(platform::Paths::fileName(file->attachmentLines.at(i).trimmed()));
            else
                o.attachments << local;
        }
        // The entry right after the attachments is taken as the first picture: with two
        // attachments, files()[2].
        const auto firstPicture = qsizetype(file->attachmentLines.size());
        if (firstPicture < unpacked->files().size())
            o.firstPicture = platform::Paths::fileName(unpacked->files().at(firstPicture).localPath);
        o.unpacked = std::move(unpacked);
    } else {
        // Older form: listed paths are normalised and checked on disk, and missing ones go to
        // missingAttachments rather than problems.
        for (const QString& line : file->attachmentLines) {
            const QString listed = line.trimmed();
            const QString local = platform::Paths::normalize(listed);
            if (QFileInfo(local).isFile())
                o.attachments << local;
            else
                o.missingAttachments << platform::Paths::fileName(listed);
        }
    }
    return o;
}

// With pictures, the body counts as adopted if it quotes the first picture's work-folder name in
// either quote style, as in src="img1.png".
bool MessageOpening::looksAdopted(const Opened& o)
{
    if (o.adopted)
        return true;
    if (!o.unpacked)
        return false; // the older form: its pictures are copied in
    if (o.firstPicture.isEmpty())
        return true;
    return o.body.contains(u'"' + o.firstPicture + u'"') || o.body.contains(u'\'' + o.firstPicture + u'\'');
}

// Running it twice does no harm, because the adopted flag stops a second pass.
void MessageOpening::adopt(Opened& o)
{
    if (o.adopted)
        return;
    if (o.unpacked) {
        // The local copy keeps the unpacked data alive for the callback, independent of
        // o.unpacked.
        const std::shared_ptr<const UnpackedMessage> unpacked = o.unpacked;
        o.body = ImageAdoption::adopt(o.body, o.messageFolder, o.workFolder, [&unpacked](const QString& ref) {
                     return unpacked->imageFile(ref);
                 }).html;
    } else {
        o.body = ImageAdoption::adopt(o.body, o.messageFolder, o.workFolder).html;
    }
    // Frees the unpacked data; from here on, looksAdopted answers from the adopted flag alone.
    o.unpacked.reset();
    o.adopted = true;
}
