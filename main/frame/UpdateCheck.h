#pragma once

#include <QString>

#include <optional>

namespace platform {
class IHttpClient;
}

// The update check: asks the maker's update server ("/Command/GetVersionPMR.asp")
// for the published version and fills the update page of the interface
// language with the installed ("x.xx") and published ("y.yy") versions. The
// two versions are not compared; the page's wording tells the user.
class UpdateCheck
{
public:
    static constexpr int TimeoutMs = 6000;

    // Major, ".", and the minor number as its last two digits: 4.8 -> "4.08",
    // 4.123 -> "4.23".
    static QString versionText(qint64 major, qint64 minor);
    // The published version text of a server answer "major.minor.build"
    // (blanks around it allowed, pieces after the third ignored); none when
    // the answer has fewer than three pieces or a piece is not a 32-bit whole
    // number.
    static std::optional<QString> publishedVersion(const QString& answer);
    // "ITA", "ENG" or "ESP" by the interface language's name; the English
    // page serves every other language.
    static QString pageCode(const QString& currLanguage);
    // appHtml + "UPDATE_" + code + ".htm".
    static QString pagePath(const QString& appHtml, const QString& code);
    // Every "x.xx", then every "y.yy" (exact letter case) replaced.
    static QString fillPage(const QString& html, const QString& installed, const QString& published);

    enum class Status { Ok, NotConfigured, NoAnswer, BadAnswer, NoPage };
    struct Result
    {
        Status status = Status::NoAnswer;
        QString answer;    // the server's answer as received
        QString published; // published version text
        QString html;      // the filled page
        QString error;     // why it failed
    };

    // The server's answer as received, or empty with *error on failure.
    static QString GetUpdateVersion(platform::IHttpClient& http, const QString& host, QString* error,
                                    int timeoutMs = TimeoutMs);
    // One whole check against the host configured for "Update".
    static Result run(platform::IHttpClient& http, const QString& appHtml, const QString& currLanguage,
                      int installedMajor, int installedMinor, int timeoutMs = TimeoutMs);
    static Result run(platform::IHttpClient& http, const QString& host, const QString& appHtml,
                      const QString& currLanguage, int installedMajor, int installedMinor, int timeoutMs = TimeoutMs);
};
