#pragma once

#include "common/BodyMarkers.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The text transformations a mailing applies to its message: the mailing
// key, the read-tracking marker and image, the removal of design-time
// attributes (BodyMarkers) and the merge of a recipient's values.
class MergeTags : public BodyMarkers
{
public:
    // The 28 recipient field names, in their canonical order.
    static const QStringList& fieldNames();

    // 32 digits "0" to "8" from the system's cryptographic random source.
    static QString Crea_KEY_INVIO_RND();

    // The hidden tracking image. trackingBase is the tracking server's base
    // URL ("http://host[:port]"); every query value is percent-encoded and the
    // whole address HTML-escaped. recipientKey -1 for blind-copy batches.
    static QString trackingImage(const QString& trackingBase, const QString& key, const QString& sender,
                                 qint64 mailingId, qint64 recipientKey);

    // Replaces every ":::field:::" tag (exact case, known fields only) in one
    // pass, so a value that holds a tag is never expanded again. In HTML the
    // values are escaped; in a header (the subject) line breaks become blanks.
    enum class Target { Html, Text, Header };
    static QString SostituisciVariabili(const QString& text, const QMap<QString, QString>& values, Target target);

    // A field value as merged: trimmed; dates (ISO "YYYY-MM-DD") in the
    // system's short date format, times as stored.
    static QString mergeValue(const QString& field, const QVariant& value);
};
