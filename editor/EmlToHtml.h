#pragma once

#include <QByteArray>
#include <QString>

// Turns a stored mail message (".eml", RFC 5322 with MIME parts) into one
// HTML page in a folder: its HTML text (or its plain text, escaped, when it
// has no HTML part) with the pictures it embeds ("cid:" references) written
// beside the page and pointed at by their file names.
class EmlToHtml
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        QString subject;
        QString html; // the page, UTF-8 text
        int pictures = 0;
    };

    // Parses the raw message; pictures are written into folder.
    static Result convert(const QByteArray& raw, const QString& folder);
};
