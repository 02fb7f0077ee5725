#pragma once

#include <QLocale>
#include <QString>

// The size column of the attachments pane: bytes / 1024 with two decimals in
// the user's number format, then " Kb" (1,536 bytes: "1.50 Kb").
namespace AttachmentSize {

QString text(qint64 bytes, const QLocale& locale = QLocale());

} // namespace AttachmentSize
