#pragma once

#include <QString>
#include <QStringList>

// The tag path under the design view: the chain of elements from the root
// down to the element at the caret, shown as "<HTML><BODY>..." with the
// innermost element apart.
namespace TagPath {

// At most this many elements are shown; deeper nesting loses the outermost.
inline constexpr int Depth = 16;

// The path text of the tag names given innermost first.
QString path(const QStringList& innermostFirst);
// The text without carriage returns and line feeds.
QString CleanCrLf(const QString& text);
// The last "<...>" of a text, or "" when it has none.
QString GetLastElement(const QString& text);

// What the bar shows: "TAG: " and the path without its last element, and
// that last element.
struct Shown
{
    QString tags;
    QString last;
};
Shown shown(const QStringList& innermostFirst);

} // namespace TagPath
