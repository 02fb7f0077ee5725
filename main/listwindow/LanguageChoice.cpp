/*
 * Keeps the chosen interface language as one name line in a file inside a settings folder. codes
 * and nameOf pair each code with the name at the same index of two parallel lists. SelectLanguage
 * writes that name, CheckLanguage maps the file's first line back to a code, and helpPage builds a
 * page address for the codes that have one.
 */
#include "main/listwindow/LanguageChoice.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QSaveFile>

namespace LanguageChoice {

const QStringList& codes()
{
    static const QStringList list = {QStringLiteral("ITA"), QStringLiteral("ENG"), QStringLiteral("ESP"),
                                     QStringLiteral("BRA"), QStringLiteral("RUS"), QStringLiteral("CIN")};
    return list;
}

QString nameOf(const QString& code)
{
    static const QStringList names = {
        QStringLiteral("Italiano"), QStringLiteral("English"), QString::fromUtf8("Espa\xc3\xb1ol"),
        QStringLiteral("Brasil"),   QStringLiteral("Russo"),   QStringLiteral("Cinese")};
    const qsizetype i = codes().indexOf(code);
    // The code's index picks the name, so both lists must keep the same order.
    return i < 0 ? QString() : names.at(i);
}

bool SelectLanguage(const QString& code, const QString& folder, QString* error)
{
    const QString name = nameOf(code);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("unknown language %1").arg(code);
        return false;
    }
    // The folder is made first so a fresh settings folder can be written; mkpath's result is
    // unchecked, and a failure shows up at open.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(platform::TextFile::encodeUtf16(name + QStringLiteral("\r\n"), true));
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool CheckLanguage(const QString& folder, QString* tickedCode, QString* error)
{
    // Cleared first, so a failed read or an unmatched first line leaves the code empty.
    tickedCode->clear();
    QStringList lines;
    if (!platform::TextFile::readLines(QDir(folder).filePath(QString::fromLatin1(FileName)), &lines, error))
        return false;
    const QString first = lines.value(0);
    for (const QString& code : codes()) {
        if (first == nameOf(code))
            *tickedCode = code;
    }
    return true;
}

QString helpPage(const QString& code, bool videoGuide, const QString& site)
{
    static const QStringList codesWithPages = {QStringLiteral("ITA"), QStringLiteral("ENG"), QStringLiteral("ESP")};
    static const QStringList videoPages = {QStringLiteral("/GuideVideo.asp"), QStringLiteral("/video-tutorial.asp"),
                                           QStringLiteral("/video-guias.asp")};
    const qsizetype i = codesWithPages.indexOf(code);
    if (i < 0 || site.trimmed().isEmpty())
        return {};
    QString base = site.trimmed();
    // Trailing slashes are cut, so "site//" with the video guide for "ENG" gives
    // "site/video-tutorial.asp".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + (videoGuide ? videoPages.at(i) : QStringLiteral("/"));
}

} // namespace LanguageChoice
