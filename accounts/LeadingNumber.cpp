#include "accounts/LeadingNumber.h"

#include <cmath>
#include <limits>

namespace LeadingNumber {

double read(const QString& text, Blanks blanks)
{
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // Blanks before any sign, point or digit are skipped in both modes.
            if (!seenDigit && !seenPoint && !seenSign)
                continue;
            if (blanks == SkipBlanksInside)
                continue;
            break;
        }
        if ((c == u'-' || c == u'+') && !seenDigit && !seenPoint && !seenSign) {
            seenSign = true;
            digits += c;
            continue;
        }
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            digits += c;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            digits += c;
            continue;
        }
        break;
    }
    // A lone sign or point such as "-" or "." gives 0, as does an infinite result from a very long
    // digit run.
    if (!seenDigit)
        return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

qint64 readWhole(const QString& text, Blanks blanks)
{
    const double value = std::nearbyint(read(text, blanks));
    if (value >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (value <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace LeadingNumber
