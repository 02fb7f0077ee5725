/*
 * Checks for a newer release. run takes the update host, asks it for the published version text
 * and parses that into a version. It then fills the local update page for the current language
 * with the installed and published versions. The first step that fails stops the run and sets its
 * Status with an error text: NotConfigured, NoAnswer, BadAnswer, NoPage, otherwise Ok.
 */
#include "main/frame/UpdateCheck.h"

#include "common/AboutInfo.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QFile>
#include <QStringList>

#include <limits>

QString UpdateCheck::versionText(qint64 major, qint64 minor)
{
    return AboutInfo::versionText(major, minor);
}

std::optional<QString> UpdateCheck::publishedVersion(const QString& answer)
{
    // The answer needs at least three dot-separated whole numbers within qint32's range, but only
    // the first two make the text. "4.9.120" gives versionText(4, 9), while "4.9" and "4.x.1" give
    // none. Pieces after the third are not checked.
    const QStringList pieces = answer.trimmed().split(QLatin1Char('.'));
    if (pieces.size() < 3)
        return std::nullopt;
    qint64 numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 value = pieces[i].trimmed().toLongLong(&ok);
        if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return std::nullopt;
        numbers[i] = value;
    }
    return versionText(numbers[0], numbers[1]);
}

QString UpdateCheck::pageCode(const QString& currLanguage)
{
    // Matches are exact and case-sensitive; any other language, an empty one included, gets the
    // English page.
    if (currLanguage == QLatin1String("Italiano"))
        return QStringLiteral("ITA");
    if (currLanguage == QStringLiteral("Español"))
        return QStringLiteral("ESP");
    return QStringLiteral("ENG");
}

QString UpdateCheck::pagePath(const QString& appHtml, const QString& code)
{
    QString folder = appHtml;
    // An empty folder is left as it is, giving a bare "UPDATE_ENG.htm" relative to the working
    // folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("UPDATE_") + code + QStringLiteral(".htm");
}

QString UpdateCheck::fillPage(const QString& html, const QString& installed, const QString& published)
{
    QString page = html;
    // Every occurrence of each placeholder is replaced, the installed version first.
    page.replace(QStringLiteral("x.xx"), installed, Qt::CaseSensitive);
    page.replace(QStringLiteral("y.yy"), published, Qt::CaseSensitive);
    return page;
}

QString UpdateCheck::GetUpdateVersion(platform::IHttpClient& http, const QString& host, QString* error, int timeoutMs)
{
    QString base = host.trimmed();
    // Trailing slashes are removed so that "host/" does not give a double slash before "/Command".
    // StrictMode rejects malformed text, and the host check rejects an address with no host.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl address(base + QStringLiteral("/Command/GetVersionPMR.asp"), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("Invalid update address: %1").arg(host);
        // An empty text signals failure to run, which then reports NoAnswer with the error set
        // here.
        return {};
    }
    const platform::HttpResponse response = http.get(address, timeoutMs);
    if (!response.ok) {
        if (error)
            *error = response.error;
        return {};
    }
    if (response.status != 200) {
        if (error)
            *error = QStringLiteral("HTTP %1").arg(response.status);
        return {};
    }
    return QString::fromUtf8(response.body);
}

UpdateCheck::Result UpdateCheck::run(platform::IHttpClient& http, const QString& appHtml, const QString& currLanguage,
                                     int installedMajor, int installedMinor, int timeoutMs)
{
    // This overload reads the host from the "Update" entry of ServersIni; an empty host ends as
    // NotConfigured.
    return run(http, platform::ServersIni::host(QStringLiteral("Update")), appHtml, currLanguage, installedMajor,
               installedMinor, timeoutMs);
}

UpdateCheck::Result UpdateCheck::run(platform::IHttpClient& http, const QString& host, const QString& appHtml,
                                     const QString& currLanguage, int installedMajor, int installedMinor, int timeoutMs)
{
    Result result;
    if (host.trimmed().isEmpty()) {
        result.status = Status::NotConfigured;
        return result;
    }
    result.answer = GetUpdateVersion(http, host, &result.error, timeoutMs);
    if (result.answer.trimmed().isEmpty()) {
        result.status = Status::NoAnswer;
        // A 200 reply with a blank body leaves no error, so one is supplied here.
        if (result.error.isEmpty())
            result.error = QStringLiteral("Empty answer");
        return result;
    }
    const std::optional<QString> published = publishedVersion(result.answer);
    if (!published) {
        result.status = Status::BadAnswer;
        // At most 80 characters of the answer go into the error.
        result.error = QStringLiteral("Not a version: %1").arg(result.answer.trimmed().left(80));
        return result;
    }
    result.published = *published;
    const QString path = pagePath(appHtml, pageCode(currLanguage));
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly)) {
        result.status = Status::NoPage;
        result.error = QStringLiteral("%1: %2").arg(path, page.errorString());
        return result;
    }
    result.html =
        fillPage(QString::fromUtf8(page.readAll()), versionText(installedMajor, installedMinor), result.published);
    result.status = Status::Ok;
    return result;
}
