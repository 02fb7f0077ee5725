#pragma once

#include <QByteArray>
#include <QString>

// The text of an HTML file, decoded as a browser would: a byte-order mark
// first, then the charset the page declares in its first bytes, then UTF-8
// when the bytes are valid UTF-8, else Windows-1252.
namespace HtmlFileText {

QString decode(const QByteArray& bytes);
// False with the reason when the file cannot be read.
bool read(const QString& path, QString* text, QString* error = nullptr);
// The text with every line end (CR LF, a lone LF, a lone CR) as CR LF.
QString withCrLf(const QString& text);

} // namespace HtmlFileText
