#include "main/export/AddressExtractor.h"

bool AddressExtractor::isDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'<':
    case u'"':
    case u'\'':
    case u';':
    case u',':
    case u' ':
    case u'>':
    case u'(':
    case u')':
        return true;
    default:
        return false;
    }
}

QString AddressExtractor::PulisciStringaSx(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && !isDelimiter(text.at(start - 1)))
        --start;
    return text.mid(start).toString();
}

QString AddressExtractor::PulisciStringaDx(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && !isDelimiter(text.at(end)))
        ++end;
    return text.left(end).toString();
}

std::optional<QString> AddressExtractor::extract(QStringView line)
{
    const qsizetype at = line.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    return PulisciStringaSx(line.left(at)) + u'@' + PulisciStringaDx(line.mid(at + 1));
}
