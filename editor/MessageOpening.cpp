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
    auto fail = [&](Failure why, const QString& text) -> std::optional<Opened> {
        if (failure)
            *failure = why;
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (failure)
        *failure = Failure::None;
    // One read serves both the format check and the parse: the file may be
    // many megabytes.
    const platform::TextReadResult text =
        path.isEmpty() || !QFileInfo(path).isFile() ? platform::TextReadResult{} : platform::TextFile::read(path);
    if (!text.ok || !MessageFile::hasAllMarkers(text.text))
        return fail(Failure::NotMessageFile,
                    QStringLiteral("%1: not a message file").arg(QDir::toNativeSeparators(path)));
    QString why;
    const std::optional<MessageFile> file = MessageFile::parse(text.text, &why);
    if (!file)
        return fail(Failure::Unreadable, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));

    Opened o;
    o.path = path;
    o.workFolder = platform::Paths::withSlash(workFolder);
    o.version = file->version4 ? 4 : 3;
    o.subject = file->subject;
    o.highPriority = file->priority == QLatin1String("HI");
    o.lowPriority = file->priority == QLatin1String("LW");
    const QString messageFolder = QFileInfo(path).absolutePath();
    // The layout ends the body with a line end of its own; it is not part of
    // the page (kept, it would grow the page by a line at every save).
    QString body = file->body;
    if (body.endsWith(QStringLiteral("\r\n")))
        body.chop(2);

    if (file->version4) {
        const UnpackedMessage unpacked = UnpackedMessage::unpack(*file, o.workFolder);
        o.problems = unpacked.problems();
        for (int i = 0; i < file->attachmentLines.size(); ++i) {
            const QString local = unpacked.attachmentFile(i);
            if (local.isEmpty())
                o.problems << QStringLiteral("%1: the attachment is not in the file")
                                  .arg(platform::Paths::fileName(file->attachmentLines.at(i).trimmed()));
            else
                o.attachments << local;
        }
        const ImageAdoption::Result adopted = ImageAdoption::adopt(
            body, messageFolder, o.workFolder, [&unpacked](const QString& ref) { return unpacked.imageFile(ref); });
        o.body = adopted.html;
    } else {
        for (const QString& line : file->attachmentLines) {
            const QString listed = line.trimmed();
            const QString local = platform::Paths::normalize(listed);
            if (QFileInfo(local).isFile())
                o.attachments << local;
            else
                o.missingAttachments << platform::Paths::fileName(listed);
        }
        o.body = ImageAdoption::adopt(body, messageFolder, o.workFolder).html;
    }
    return o;
}
