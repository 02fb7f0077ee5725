/*
 * Formats a byte count as kilobytes with two decimals; group separators are always kept, so
 * 2,097,152 bytes gives "2,048.00 Kb".
 */
#include "editor/AttachmentSize.h"

namespace AttachmentSize {

QString text(qint64 bytes, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" Kb");
}

} // namespace AttachmentSize
