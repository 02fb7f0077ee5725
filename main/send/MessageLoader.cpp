/*
 * Loads a message file for sending in a fixed order: format check, version check, full read, a new
 * work folder holding the unpacked files, and last the body, whose local image references
 * pointImagesAt turns into paths inside that folder.
 */
#include "main/send/MessageLoader.h"

#include "messagefile/HtmlDocument.h"
#include "messagefile/WorkFolder.h"
#include "platform/Paths.h"

std::optional<MessageLoader::Loaded> MessageLoader::load(const QString& path, bool inlineStyles,
                                                         const QString& previousWorkFolder, Refusal* refusal,
                                                         QString* error)
{
    auto refuse = [&](Refusal r, const QString& why) -> std::optional<Loaded> {
        if (refusal)
            *refusal = r;
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!MessageFile::ControllaFormatoFileMessaggio(path))
        return refuse(Refusal::NotMessageFile, path);
    QString why;
    // A failed version check without a reason means the older format; with a reason the file could
    // not be read, and that reason becomes the error.
    if (!MessageFile::ControllaSeVersione4(path, &why))
        return refuse(why.isEmpty() ? Refusal::OldVersion : Refusal::Unreadable, why.isEmpty() ? path : why);
    auto file = MessageFile::read(path, &why);
    if (!file)
        return refuse(Refusal::Unreadable, why);
    // If creating the new folder fails after this, the previous one is already gone.
    WorkFolder::remove(previousWorkFolder);
    const QString folder = WorkFolder::create(&why);
    if (folder.isEmpty())
        return refuse(Refusal::Unreadable, why);
    Loaded l{path, folder, *file, UnpackedMessage::unpack(*file, folder), QString()};
    l.body = pointImagesAt(file->body, l.unpacked, inlineStyles);
    if (refusal)
        *refusal = Refusal::None;
    return l;
}

QString MessageLoader::pointImagesAt(const QString& body, const UnpackedMessage& unpacked, bool inlineStyles)
{
    HtmlDocument doc(body);
    if (inlineStyles)
        doc.inlineStyles();
    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (r.value.trimmed().isEmpty() || UnpackedMessage::isRemote(r.value))
            continue;
        QString local = unpacked.imageFile(r.value);
        // A reference with no file in the message still gets a work-folder path from its bare file
        // name; when no such child path can be formed, the attribute stays as written.
        if (local.isEmpty()) {
            // Not in the message: it points at the work folder all the same and shows as missing.
            const QString name = platform::Paths::fileName(UnpackedMessage::normalizeReference(r.value).trimmed());
            if (const auto p = platform::Paths::joinChild(unpacked.folder(), name))
                local = *p;
            else
                continue;
        }
        doc.setAttribute(r.element, r.attribute, local);
    }
    return doc.toHtml();
}
