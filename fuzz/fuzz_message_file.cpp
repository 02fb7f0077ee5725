// A stored message file as the editor and the send window open it: the
// sections, the embedded files written into a work folder, the body's image
// references looked up among them and pointed at the files.
#include "fuzz/FuzzSupport.h"

#include "messagefile/HtmlDocument.h"
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QString text = platform::TextFile::decode(input);
    (void)MessageFile::hasAllMarkers(text);
    (void)MessageFile::isVersion4(text);
    QString error;
    const auto message = MessageFile::parse(text, &error);
    if (!message)
        return;
    (void)MessageFile::smtpPriority(message->priority);
    const UnpackedMessage unpacked =
        UnpackedMessage::unpack(*message, fuzzsupport::freshFolder(QStringLiteral("work")));
    for (int i = 0; i < message->attachmentLines.size(); ++i)
        (void)unpacked.attachmentFile(i);
    HtmlDocument doc(message->body);
    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (UnpackedMessage::isRemote(r.value))
            continue;
        const QString file = unpacked.imageFile(r.value);
        (void)UnpackedMessage::normalizeReference(r.value);
        doc.setAttribute(r.element, r.attribute, file.isEmpty() ? r.value : file);
    }
    (void)doc.toHtml();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test, [] { fuzzsupport::freshFolder(QStringLiteral("work")); });
    return 0;
}
