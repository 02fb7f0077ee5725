#pragma once

#include <QString>
#include <QStringList>

// Writes a stored message file in the current form (".pmzx"): subject,
// priority, attachment list, body, then every attachment and every local
// file the body shows, embedded in Base64.
//
// The file is written to a temporary file beside it and renamed over the old
// one only when everything was written, so a failed save leaves the previous
// file untouched. An attachment that cannot be read fails the save with an
// error naming it. Of the body only the images it shows are embedded (see
// BodyImages): files it names in any other way, and references to files
// that are missing or are not images, are left out.
class MessageFileWriter
{
public:
    struct Content
    {
        QString subject;
        QString priority = QStringLiteral("NR"); // "NR", "LW" or "HI"
        QStringList attachments;                 // full paths, in pane order
        QString body;                            // the whole HTML document
        // Folder that relative image references resolve against; empty: the
        // folder of the message file being written.
        QString baseFolder;
    };

    // The priority code of the editor's two buttons: "HI" wins over "LW".
    static QString priorityCode(bool low, bool high);
    // The save path with the ".pmzx" extension rule applied.
    static QString withExtension(const QString& path);

    // The distinct local image files the body shows, in document order,
    // relative references resolved against baseFolder.
    static QStringList bodyFiles(const QString& body, const QString& baseFolder);

    // Writes the file at path exactly (no extension rule). False with *error
    // (naming the file) on failure.
    static bool write(const QString& path, const Content& content, QString* error = nullptr);
    // SalvaMessaggio: the extension rule, then write; *written gets the path used.
    static bool save(const QString& path, const Content& content, QString* written, QString* error = nullptr);

    // Text that would read as a marker inside a body or subject is neutralised.
    static QString safeBody(const QString& body);
    static QString safeLine(const QString& line);
};
