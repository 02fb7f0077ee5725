#pragma once

#include <QString>

// The application-error message: a routine trapped an unexpected failure of
// its own and tells the user which routine, where and why before going on.
struct ApplicationError
{
    QString routine; // e.g. "bFunctions.FileExist()"
    int line = 0;    // the failing step
    QString description;

    static QString title() { return QStringLiteral("Attention, application error"); }
    // "App: ", "Routine: ", "Line: ", "Description: " parts, two CR LF apart.
    QString text(const QString& appTitle) const;
};
