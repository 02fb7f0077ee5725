#pragma once

#include <QString>
#include <QStringView>

// Text typed or pasted by the user, made fit for the field it goes to.
namespace TypedText {

// Every decimal digit of any script ("２", "٣", "৪") as its ASCII digit, so
// dates and times read each digit by its value; other characters unchanged.
QString asciiDigits(QStringView text);

// The text without control characters: a run of line breaks, tabs and other
// blank controls becomes one blank, every other control character (NUL, ESC,
// ...) is dropped. A value then stays one line and is never cut at a NUL.
QString withoutControls(QStringView text);

} // namespace TypedText
