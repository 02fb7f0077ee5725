#pragma once

#include "messagefile/HtmlDocument.h"

#include <QString>
#include <QStringList>

// The images a message body shows and the local files behind them. Only an
// image element's source ("src" of <img>, or of <input type="image">) and an
// element's "background" count; a script, frame, object or any other
// element naming a file is never taken, and a file counts only when its
// content is an image. Paths keep their letter case; only a URL scheme is
// compared without regard to case.
namespace BodyImages {

// True when the reference of this element shows an image.
bool showsImage(const HtmlDocument& document, const HtmlDocument::ImageRef& reference);

// The local file a reference names, resolved against baseFolder when
// relative: line breaks removed, "file:" addresses turned into paths, "\"
// read as a folder separator. Empty for an empty or remote reference (any
// scheme but "file:").
QString localPath(const QString& reference, const QString& baseFolder);

// True for an existing regular file whose content is an image.
bool isImageFile(const QString& path);

// The references of the images a body shows, in the parsed document's
// order. A body of splitFrom characters or more is parsed as two parts at
// once where it has a place that splits it without changing what the
// parser finds (see HtmlDocument::endsBetweenElements); otherwise, and
// whenever the check fails, it is parsed whole. *split tells which.
inline constexpr qsizetype SplitFrom = 256 * 1024;
QStringList shownReferences(const QString& body, qsizetype splitFrom = SplitFrom, bool* split = nullptr);

} // namespace BodyImages
