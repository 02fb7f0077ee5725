#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the editor takes from a stored mail message (".eml"): its subject,
// its first HTML and first plain text part, and the objects the HTML part
// embeds, decoded.
struct EmlParts
{
    struct Object
    {
        QString id;   // Content-ID or Content-Location as written
        QString type; // "image/png"
        QByteArray bytes;
    };

    bool ok = false;
    QString error; // why the message could not be read
    QString subject;
    bool hasHtml = false;
    QString html; // the HTML part, decoded from its charset
    bool hasPlain = false;
    QString plain;
    int attachments = 0;
    QList<Object> objects; // of the HTML part
};
