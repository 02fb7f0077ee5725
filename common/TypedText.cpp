/*
 * Normalises typed text in one pass over its UTF-16 units. asciiDigits maps decimal digits of
 * every script, including those outside the first plane, to ASCII. withoutControls folds runs of
 * blank controls into single spaces and drops the other controls.
 */
#include "common/TypedText.h"

#include <QChar>

namespace TypedText {

QString asciiDigits(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Digits beyond the first plane come as surrogate pairs.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (QChar::category(cp) == QChar::Number_DecimalDigit) {
                out += QChar(u'0' + QChar::digitValue(cp));
            } else {
                out += c;
                out += text.at(i + 1);
            }
            ++i;
            continue;
        }
        // Characters below 0x80 pass unchanged; U+0663 (Arabic-Indic three) gives '3'.
        if (c.unicode() >= 0x80 && c.isDigit())
            out += QChar(u'0' + c.digitValue());
        else
            out += c;
    }
    return out;
}

namespace {

bool isBlankControl(char32_t c)
{
    // Tab, line feed, vertical tab, form feed, carriage return, next line,
    // and the line and paragraph separators.
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

QString withoutControls(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blankPending = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A blank control only sets the flag; the single space is written before the next kept
        // character, so "a\r\n\tb" gives "a b".
        if (isBlankControl(u)) {
            blankPending = true;
            continue;
        }
        // Dropped controls leave a pending blank alone, so a NUL between two line breaks still
        // gives one space.
        if (c.category() == QChar::Other_Control)
            continue;
        if (blankPending) {
            out += u' ';
            blankPending = false;
        }
        out += c;
    }
    // A trailing run still ends in one space, just as a leading run starts with one.
    if (blankPending)
        out += u' ';
    return out;
}

} // namespace TypedText
