#pragma once

#include <QString>
#include <QStringList>

// Rules on an SMS text and on mobile numbers that the campaign window, the
// registration and the sender share.
namespace SmsText {

// Longest text the window takes.
constexpr int MaxLength = 765;
// SMS parts a text of this many characters takes: 1 up to 160, 2 up to 306,
// 3 up to 459, 4 up to 612, 5 up to 765, 0 above.
int parts(qsizetype length);

// The 28 recipient fields a text may name as ":::field:::", in their order.
const QStringList& fieldNames();
QString tag(const QString& field);

// The lower-case accented vowels à è ì ò ù á é í ó ú as plain vowels (exact
// case: capitals stay).
QString plainVowels(const QString& text);

// A mobile number as registered: blanks around it and the characters
// " /\-()*#_@|!" removed, then "+" when it began with one, then its decimal
// digits alone: "+39 (333) 12-34.567" gives "+393331234567".
QString normalised(const QString& cell);
// Whether a normalised number is a mobile number: "+" or "00" followed by
// at least one digit.
bool isMobile(const QString& number);
// The digits the gateway takes: the number without its "+" or "00"; empty
// when it has neither or holds anything but digits after it (a wrong number).
QString gatewayDigits(const QString& number);

} // namespace SmsText
