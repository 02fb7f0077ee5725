#pragma once

#include "common/ErrorMessageInfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace platform {
class IHttpClient;
}

// Sends the error last shown in an error dialog to the maker's web server:
// one GET of "/Command/SetError.asp" whose query carries the error, the
// program's name and version and the system's facts. The answer is awaited
// (with a hard time-out) but not examined.
class ErrorReport
{
public:
    struct Data
    {
        QString project; // the program's file name without extension
        int versionMajor = 0;
        int versionMinor = 0;
        ErrorMessageInfo error;
        QString osName;
        QString osVersion;
        QString osBuild;
        int osBit = 0;
    };

    // The setting that holds the password the server expects, and its default.
    static const QString PasswordKey;
    static const QString DefaultPassword;
    static QString password();

    static constexpr int TimeoutMs = 6000;

    // The system's facts of this machine, with the given program and error.
    static Data collect(const QString& project, int versionMajor, int versionMinor, const ErrorMessageInfo& error);

    // Keys and values in their order, values cut and cleaned but not yet
    // encoded: Pass, Project, VersionMaj, VersionMin, Module, Routine, Line,
    // ErrNumber, ErrDescription, OsName, OsVersion, OsBuild, OsBit.
    static QList<QPair<QString, QString>> queryItems(const Data& data, const QString& password);
    // host (base URL) + "/Command/SetError.asp?" + the items, every value
    // percent-encoded.
    static QUrl url(const QString& host, const Data& data, const QString& password);

    enum class Status { Sent, NotConfigured, Failed };
    struct Result
    {
        Status status = Status::Failed;
        QString error; // why it failed
    };
    // Sends the report to the host configured for "ErrorReport".
    static Result send(platform::IHttpClient& http, const Data& data, int timeoutMs = TimeoutMs);
    static Result send(platform::IHttpClient& http, const QString& host, const Data& data, int timeoutMs = TimeoutMs);
};
