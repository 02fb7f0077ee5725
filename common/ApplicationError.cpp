/*
 * Formats an application error as four labelled parts separated by blank lines (two CR LF each).
 */
#include "common/ApplicationError.h"

QString ApplicationError::text(const QString& appTitle) const
{
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("App: ") + appTitle + gap + QStringLiteral("Routine: ") + routine + gap +
           QStringLiteral("Line: ") + QString::number(line) + gap + QStringLiteral("Description: ") + description;
}
