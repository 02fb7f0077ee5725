#pragma once

#include <QString>
#include <QStringList>

// Textvane's command line: "ID=" and the campaign number. The arguments are
// joined by blanks, trimmed, cleared of the characters " ' { } [ ] ( ) and
// split at every blank; each part is "key=value" (further "=" ignored). Only
// the key "ID" (exact case) counts; a later one replaces an earlier one.
struct TextvaneCommandLine
{
    enum class Outcome {
        Campaign, // id holds the campaign number (0 when no "ID" part)
        Nothing,  // nothing left of the command line: end silently
        Invalid,  // error says why: end after telling the user
    };
    Outcome outcome = Outcome::Nothing;
    qint64 id = 0;
    QString error;

    static TextvaneCommandLine parse(const QStringList& arguments);
};
