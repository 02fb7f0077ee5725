/*
 * Builds the text of the design view's tag path from element names given innermost first, keeping
 * at most Depth of them, and splits off the last element to be shown on its own.
 */
#include "editor/TagPath.h"

namespace TagPath {

QString path(const QStringList& innermostFirst)
{
    QString text;
    // The innermost Depth names are walked backwards so the outermost comes first; empty names are
    // skipped.
    const qsizetype n = std::min<qsizetype>(innermostFirst.size(), Depth);
    for (qsizetype i = n - 1; i >= 0; --i)
        if (!innermostFirst.at(i).isEmpty())
            text += u'<' + innermostFirst.at(i) + u'>';
    return CleanCrLf(text);
}

QString CleanCrLf(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'\n');
    t.remove(u'\r');
    return t;
}

QString GetLastElement(const QString& text)
{
    const qsizetype at = text.lastIndexOf(u'<');
    return at < 0 ? QString() : text.mid(at);
}

Shown shown(const QStringList& innermostFirst)
{
    Shown s;
    const QString full = QStringLiteral("TAG: ") + path(innermostFirst);
    s.last = GetLastElement(full);
    // With no element, last is "" and tags is just "TAG: ".
    s.tags = full.left(full.size() - s.last.size());
    return s;
}

} // namespace TagPath
