#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class UnpackedMessage;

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
        // After read() and before adopt(): the body as stored, and what
        // adopting its pictures needs.
        bool adopted = true;
        QString messageFolder;
        std::shared_ptr<const UnpackedMessage> unpacked;
        QString firstPicture; // file name in the work folder of the first embedded picture
    };

    enum class Failure { None, NotMessageFile, Unreadable };

    // workFolder must exist and be empty. On failure *failure says why and
    // *error names the file and the reason.
    static std::optional<Opened> open(const QString& path, const QString& workFolder, Failure* failure = nullptr,
                                      QString* error = nullptr);

    // open() in two steps: read() checks the file, unpacks it and lists the
    // attachments, leaving the body as stored; adopt() then makes its pictures
    // those of the work folder. adopt() touches nothing but the work folder
    // and `opened`, so it may run on another thread while the stored body is
    // shown: a body of the current form written by the editor comes out of
    // it unchanged.
    static std::optional<Opened> read(const QString& path, const QString& workFolder, Failure* failure = nullptr,
                                      QString* error = nullptr);
    static void adopt(Opened& opened);
    // After read(): true when the stored body looks like one adopt() leaves
    // as it is (it names its first embedded picture by that picture's file
    // name in the work folder, as a body the editor saved does). A guess to
    // choose by, never a promise.
    static bool looksAdopted(const Opened& opened);
};
