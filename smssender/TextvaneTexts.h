#pragma once

#include <QString>

// The fixed texts of the sender, by the language code of the current
// language ("ITA", "ENG", "ESP"); other codes get the window's design texts
// and no outcome texts.
struct TextvaneTexts
{
    QString toSend;    // label of the to-send counter
    QString sent;      // sent counter
    QString remaining; // remaining counter
    QString failed;    // failed counter
    QString stop;      // the stop button
    QString captionHead;
    QString captionMiddle;
    bool known = false;      // one of the three codes: the caption follows the progress
    QString wrongNumber;     // outcome of a message without "+" or "00"
    QString creditExhausted; // outcome of the messages the credit did not reach

    static TextvaneTexts forCode(const QString& code);
    // "[Codice campagna 57] - Invio SMS in corso 33%...".
    QString caption(qint64 campaignId, int percent) const;
};
