#pragma once

#include <QString>

// The marks a message body carries between the editor and the mailing: the
// read-tracking marker that stands where the tracking image goes, and the
// design-time attributes the editing control leaves behind.
class BodyMarkers
{
public:
    static const QString Marker; // "<READCOUNTER>"

    // Removes every marker; with the counter on, puts one before each
    // "</BODY>", "</body>" and "</Body>".
    static QString InserisciTag_READCOUNTER(const QString& html, bool counterOn);
    // Removes every DESIGNTIMESP="-1" (either case, any quoting).
    static QString EliminaTag_DESIGNTIMESP(const QString& html);
    // Replaces every marker by the image (the counter on) or leaves the text.
    static QString ReadCounter(const QString& html, const QString& image, bool counterOn);
};
