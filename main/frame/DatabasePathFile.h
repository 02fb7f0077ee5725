#pragma once

#include <QString>

// "pathDBase.dll" in the data folder: which recipient list the program opens.
// Two lines, UTF-16 with byte-order mark: "[Path database Postmire]" and the
// list's full path, or "XXX" for "pmr_data.mdb" in the data folder.
class DatabasePathFile
{
public:
    static constexpr const char* FileName = "pathDBase.dll";
    static constexpr const char* DefaultMarker = "XXX";
    static constexpr const char* DefaultList = "pmr_data.mdb";

    struct Result
    {
        bool ok = false;
        QString path;  // the list's path (the default list for "XXX")
        QString error; // why the file could not be used
    };

    // Reads the file of the given data folder (ending with "/"). A missing
    // file or one without a second line is not usable (ok false, error set).
    static Result read(const QString& dataFolder);
    // Replaces the file (atomically) with the header and the path.
    static bool write(const QString& dataFolder, const QString& listPath, QString* error = nullptr);
    // Line 2 of the file, as it stands, means the default list.
    static bool isDefaultMarker(const QString& line);
    static QString header() { return QStringLiteral("[Path database Postmire]"); }
};
