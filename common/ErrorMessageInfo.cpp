#include "common/ErrorMessageInfo.h"

#include <QStringList>

ErrorMessageInfo ErrorMessageInfo::make(const QString& module, const QString& routine, qint64 line, qint64 number,
                                        const QString& description)
{
    ErrorMessageInfo info;
    info.ErrModule = module;
    info.ErrRoutine = routine;
    // Numbers become plain decimal text, so a negative number keeps its minus sign: -2147 gives
    // "-2147".
    info.ErrLine = QString::number(line);
    info.ErrNumber = QString::number(number);
    info.ErrDescription = description;
    return info;
}

QString ErrorMessageInfo::content(const QString& project) const
{
    const QStringList lines{
        QStringLiteral("Error: [") + ErrNumber + QStringLiteral("] ") + ErrDescription,
        QString(),
        QStringLiteral("Project: ") + project,
        QStringLiteral("Module: ") + ErrModule,
        QStringLiteral("Routine: ") + ErrRoutine,
        QString(),
        QStringLiteral("Line: ") + ErrLine,
    };
    // Joining puts CR LF only between lines, so the empty entries show as blank lines and the text
    // ends without a break.
    return lines.join(QStringLiteral("\r\n"));
}
