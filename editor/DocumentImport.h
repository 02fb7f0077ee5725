#pragma once

#include <QString>

namespace platform {
class IProcessLauncher;
}

// Turns a word-processor document or a stored mail message into an HTML
// page in a work folder, for the editor to load. Word documents (.doc,
// .docx, .rtf, .odt, ...) go through LibreOffice without a window
// ("soffice --headless --convert-to html") with a profile folder of its own
// and a time limit; Outlook messages (.msg) go through msgconvert to ".eml";
// ".eml" messages are read directly. The calls block: run them off the
// window thread.
class DocumentImport
{
public:
    struct Result
    {
        bool ok = false;
        QString page;  // the converted page in the work folder
        QString error; // what went wrong, for the user
    };

    static constexpr int DefaultTimeoutMs = 120000;

    // The LibreOffice and msgconvert programs (settings "Import/Soffice" and
    // "Import/Msgconvert" in Postmire.ini, by default found on the PATH).
    static QString sofficeProgram();
    static QString msgconvertProgram();

    // Word document -> workFolder + "WORD.HTML" (with its pictures beside it).
    // profileFolder holds LibreOffice's own settings for these runs.
    static Result convertWord(const QString& document, const QString& workFolder, const QString& profileFolder,
                              platform::IProcessLauncher& launcher, int timeoutMs = DefaultTimeoutMs);
    // ".msg" or ".eml" -> workFolder + "OUTLOOK.HTML".
    static Result convertOutlook(const QString& message, const QString& workFolder,
                                 platform::IProcessLauncher& launcher, int timeoutMs = DefaultTimeoutMs);

    // Writes a page as UTF-8 with a byte-order mark, which the HTML engine
    // takes over any charset the page declares.
    static bool writePage(const QString& path, const QString& html, QString* error = nullptr);
};
