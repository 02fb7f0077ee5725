#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reads a stored message file for the editor: checks it, unpacks the
// embedded files of the current form into a work folder, finds the
// attachments and prepares the body, whose pictures then lie in the work
// folder (see ImageAdoption). Nothing of the editor changes here, so a file
// that cannot be opened leaves the open message as it was.
class MessageOpening
{
public:
    struct Opened
    {
        QString path;
        QString workFolder; // ends with "/"
        int version = 4;    // 4: embedded files; 3: the older form
        QString subject;
        bool lowPriority = false;
        bool highPriority = false;
        QStringList attachments;        // files for the attachments pane, in file order
        QStringList missingAttachments; // older form: names of listed files that do not exist
        QStringList problems;           // current form: attachments or entries not unpacked
        QString body;                   // ready to load from a file in the work folder
    };

    enum class Failure { None, NotMessageFile, Unreadable };

    // workFolder must exist and be empty. On failure *failure says why and
    // *error names the file and the reason.
    static std::optional<Opened> open(const QString& path, const QString& workFolder, Failure* failure = nullptr,
                                      QString* error = nullptr);
};
