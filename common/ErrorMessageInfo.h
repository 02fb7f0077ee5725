#pragma once

#include <QString>

// The last unexpected error shown in the error dialog, as the error report
// sends it: every value is text, the numbers in decimal.
struct ErrorMessageInfo
{
    QString ErrModule;      // module or window name
    QString ErrRoutine;     // procedure name, with "()"
    QString ErrLine;        // source line number
    QString ErrNumber;      // error number, "-" when negative
    QString ErrDescription; // error text

    static ErrorMessageInfo make(const QString& module, const QString& routine, qint64 line, qint64 number,
                                 const QString& description);

    // The error dialog's content: "Error: [n] text", blank line, "Project: ",
    // "Module: ", "Routine: ", blank line, "Line: " (CR LF between lines, none
    // after the last).
    QString content(const QString& project) const;
};
