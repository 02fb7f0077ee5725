#pragma once

#include "common/ErrorMessageInfo.h"

#include <QString>
#include <QUrl>

namespace platform {
class IHttpClient;
}

// The account program's error report: one GET of "/Command/SetError.asp" on
// the error-report server ("ErrorReport" in Servers.ini) carrying the error
// last shown, the program's version and the system's facts. The answer is
// awaited for at most 6 seconds and not examined.
namespace AccountErrorReport {

// The setting holding the password the server expects for this program, and
// its default.
QString passwordKey();
QString defaultPassword();

struct Facts
{
    QString osName;
    QString osVersion;
    QString osBuild;
    int osBit = 0;
    static Facts ofThisSystem();
};

// host (base URL) + "/Command/SetError.asp?" + Pass, Project, VersionMaj,
// VersionMin, Module, Routine, Line, ErrNumber, ErrDescription, OsName,
// OsVersion, OsBuild, OsBit. Project, module and routine are cut to 64
// characters, the system's name to 50, its version to 5, its build to 10;
// every value is percent-encoded so no text can change the query.
QUrl url(const QString& host, const ErrorMessageInfo& error, const Facts& facts, const QString& password);

enum class Status { Sent, NotConfigured, Failed };
struct Result
{
    Status status = Status::Failed;
    QString error; // Failed: why (host and reason)
};
Result send(platform::IHttpClient& http, const ErrorMessageInfo& error, int timeoutMs = 6000);

} // namespace AccountErrorReport
