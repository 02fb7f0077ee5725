#pragma once

#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"

#include <QString>

#include <optional>

// Loads a stored message for sending: checks the file, unpacks its embedded
// files into a fresh work folder, and prepares the body: optional inline
// styles, and every local image pointed at its file in the work folder.
class MessageLoader
{
public:
    enum class Refusal {
        None,
        NotMessageFile, // missing, or a section marker missing
        OldVersion,     // the older form without embedded files
        Unreadable,     // the file could not be read or parsed
    };

    struct Loaded
    {
        QString path;
        QString workFolder; // ends with "/"
        MessageFile file;
        UnpackedMessage unpacked;
        QString body; // prepared HTML
    };

    // previousWorkFolder (when given) is deleted once the new file passed its
    // checks; a refused file leaves it alone.
    static std::optional<Loaded> load(const QString& path, bool inlineStyles, const QString& previousWorkFolder,
                                      Refusal* refusal, QString* error);

    // The image pass on a body: local references to files of the message.
    static QString pointImagesAt(const QString& body, const UnpackedMessage& unpacked, bool inlineStyles);
};
