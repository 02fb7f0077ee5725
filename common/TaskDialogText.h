#pragma once

#include <QString>
#include <QUrl>

// How the texts of a task dialog become what the dialog shows. Texts are plain
// text: everything is escaped, so data inside a message can never add markup.
// The one markup kept is a link written as <A HREF="address">label</A>, and
// only for addresses the dialog may open (http, https, mailto); any other
// anchor shows as its label alone.
namespace TaskDialogText {

// Rich text for a label: escaped text, line breaks kept, allowed links as anchors.
QString toRichText(const QString& text);

// The text with every anchor replaced by its label (for logs and plain views).
QString toPlainText(const QString& text);

// True for http and https addresses with a host, and for mailto addresses.
bool isOpenableLink(const QString& address);
bool isOpenableLink(const QUrl& url);

} // namespace TaskDialogText
