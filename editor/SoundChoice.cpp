/*
 * Reads the count field's text by its leading decimal number, which may carry a sign, a fraction
 * and an exponent, then bounds or rounds it.
 */
#include "editor/SoundChoice.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

double SoundChoice::leadingNumber(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([+-]?(?:\d+(?:\.\d*)?|\.\d+))(?:[eE][+-]?\d+)?)"));
    const QRegularExpressionMatch m = leading.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString SoundChoice::boundedCount(const QString& text)
{
    // A count of 1 or more is returned exactly as typed.
    return leadingNumber(text) < 1 ? QStringLiteral("1") : text;
}

bool SoundChoice::count(const QString& text, int* out)
{
    // "2.5" gives 2 and "3.5" gives 4; 40000 lies outside the qint16 range and gives false.
    const double rounded = std::nearbyint(leadingNumber(text)); // halves to the even neighbour
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return false;
    if (out)
        *out = int(rounded);
    return true;
}
