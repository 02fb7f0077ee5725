#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Makes a page self-contained: every local picture it shows (image sources
// and backgrounds, see BodyImages) is copied into the work folder and the
// element is pointed at the copy by its bare file name, so the page, loaded
// from a file in the work folder, finds it there. Paths keep their letter
// case; a file that is not a picture is never copied; two pictures with the
// same name from different folders become two files ("logo.png" and
// "logo (2).png"). A reference whose file is missing is left as it was.
class ImageAdoption
{
public:
    // A picture already in the work folder for a reference (the unpacked
    // files of an opened message), or empty to resolve it as a path.
    using Lookup = std::function<QString(const QString& reference)>;

    struct Result
    {
        QString html;        // the page with the adopted references rewritten
        int adopted = 0;     // references now pointing at the work folder
        QStringList copied;  // files copied into the work folder
        QStringList missing; // local references left as they were (no such picture)
    };

    // Relative references resolve against baseFolder.
    static Result adopt(const QString& html, const QString& baseFolder, const QString& workFolder,
                        const Lookup& lookup = {});

    // A file name that is safe as a relative address: characters that end a
    // path in an address ("#", "?", "%") become "_".
    static QString safeName(const QString& name);
};
