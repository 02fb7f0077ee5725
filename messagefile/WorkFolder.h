#pragma once

#include <QString>

// The work folders under the data folder's "Elaboration/" that hold the
// unpacked files of an open message.
class WorkFolder
{
public:
    // Creates "Elaboration/<yyyyMMdd_hhmmss>/" (with "_2", "_3" ... added
    // when that folder exists already, so two loads never share a folder)
    // and returns its path ending in "/"; empty with *error on failure.
    static QString create(QString* error = nullptr);
    // Deletes a work folder with its content; only folders under
    // "Elaboration/" are touched. Failures are ignored.
    static void remove(const QString& folder);
};
