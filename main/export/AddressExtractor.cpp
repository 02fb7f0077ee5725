#include "main/export/AddressExtractor.h"

#include "common/bFunctions.h"

QString AddressExtractor::PulisciStringaSx(QStringView text)
{
    return bFunctions::PulisciStringaSx(text);
}

QString AddressExtractor::PulisciStringaDx(QStringView text)
{
    return bFunctions::PulisciStringaDx(text);
}

std::optional<QString> AddressExtractor::extract(QStringView line)
{
    const qsizetype at = line.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    return PulisciStringaSx(line.left(at)) + u'@' + PulisciStringaDx(line.mid(at + 1));
}
