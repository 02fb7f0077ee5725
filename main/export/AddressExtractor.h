#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Takes the e-mail address out of one line of an address file: the text
// around the first at-sign, cut at the nearest delimiter on either side
// (< " ' ; , blank > ( )); an apostrophe inside the name before the at-sign
// ("o'brien@") is no delimiter. Nothing else is tested or changed.
class AddressExtractor
{
public:
    // The address of a line, or nullopt when the line holds no at-sign.
    static std::optional<QString> extract(QStringView line);

    // Text after the last delimiter (the whole text when none); see
    // bFunctions::PulisciStringaSx.
    static QString PulisciStringaSx(QStringView text);
    // Text before the first delimiter (the whole text when none).
    static QString PulisciStringaDx(QStringView text);
};
