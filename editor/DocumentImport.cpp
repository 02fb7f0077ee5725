/*
 * Runs the external converters for imported documents and leaves one page file in the caller's
 * work folder. Each conversion first copies the user's file into the work folder under a fixed
 * stem and runs the converter through the given launcher on that copy. The copy is deleted
 * whatever the outcome. Both the exit code and the presence of the expected output are then
 * checked before the page is renamed or written. Errors come back in Result.error, keeping the
 * launcher's own reason when it gave one.
 */
#include "editor/DocumentImport.h"

#include "editor/EmlToHtml.h"
#include "platform/AppSettings.h"
#include "platform/Paths.h"
#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString program(const QString& setting, const QString& name)
{
    // A configured path is used as it stands, without checking that it exists.
    const QString configured = platform::AppSettings::value(setting).toString().trimmed();
    if (!configured.isEmpty())
        return configured;
    const QString found = QStandardPaths::findExecutable(name);
    // When nothing is found, the bare name is returned, so the launcher's own failure reports it.
    return found.isEmpty() ? name : found;
}

DocumentImport::Result failed(const QString& why)
{
    DocumentImport::Result r;
    r.error = why;
    return r;
}

// A copy of the input inside the work folder under a plain name, so the
// converters never write beside the user's file and odd names do not matter.
QString stage(const QString& input, const QString& work, const QString& stem, QString* error)
{
    const QString suffix = QFileInfo(input).suffix().toLower();
    // The work folder path must already end in a slash. The suffix is kept, lower-cased, because
    // the converters go by it.
    const QString copy = work + stem + (suffix.isEmpty() ? QString() : u'.' + suffix);
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(copy);
    if (!QFile::copy(input, copy)) {
        *error = QStringLiteral("%1: the file cannot be read").arg(QDir::toNativeSeparators(input));
        return {};
    }
    // Owner write is added so the copy can be removed afterwards even if it came out read-only.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return copy;
}

} // namespace

QString DocumentImport::sofficeProgram()
{
    return program(QStringLiteral("Import/Soffice"), QStringLiteral("soffice"));
}

QString DocumentImport::msgconvertProgram()
{
    return program(QStringLiteral("Import/Msgconvert"), QStringLiteral("msgconvert"));
}

bool DocumentImport::writePage(const QString& path, const QString& html, QString* error)
{
    // A page file is a scratch copy for the views: written plainly, without
    // the flush to disk of a saved document; a page not written whole is removed.
    QFile file(path);
    const QByteArray bytes = html.toUtf8();
    // The byte-order mark goes first, then the text. A short write or a failed flush counts as a
    // failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("\xEF\xBB\xBF", 3) != 3 ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        file.close();
        file.remove();
        return false;
    }
    return true;
}

DocumentImport::Result DocumentImport::convertWord(const QString& document, const QString& workFolder,
                                                   const QString& profileFolder, platform::IProcessLauncher& launcher,
                                                   int timeoutMs)
{
    const QString work = platform::Paths::withSlash(workFolder);
    if (!QFileInfo(document).isFile())
        return failed(QStringLiteral("%1: the file does not exist").arg(QDir::toNativeSeparators(document)));
    QString why;
    const QString staged = stage(document, work, QStringLiteral("document"), &why);
    if (staged.isEmpty())
        return failed(why);
    QDir().mkpath(profileFolder);
    // The profile folder is passed as a fully encoded file URL, so paths with spaces or other
    // special characters survive as one argument.
    const QStringList args{QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(QDir(profileFolder).absolutePath()).toString(QUrl::FullyEncoded),
                           QStringLiteral("--headless"),
                           QStringLiteral("--norestore"),
                           QStringLiteral("--nolockcheck"),
                           QStringLiteral("--convert-to"),
                           QStringLiteral("html"),
                           QStringLiteral("--outdir"),
                           QDir(work).absolutePath(),
                           staged};
    QByteArray out;
    const int code = launcher.runAndWait(sofficeProgram(), args, timeoutMs, &out, &why);
    // The staged copy is removed before the result is checked, so it never outlives the call.
    QFile::remove(staged);
    // LibreOffice names its output after the input's stem, which is why the copy was staged as
    // "document".
    const QString produced = work + QStringLiteral("document.html");
    if (code != 0 || !QFileInfo(produced).isFile()) {
        if (why.isEmpty())
            why = QStringLiteral("LibreOffice could not convert %1 (exit code %2)")
                      .arg(QDir::toNativeSeparators(document))
                      .arg(code);
        return failed(why);
    }
    const QString page = work + QStringLiteral("WORD.HTML");
    // QFile::rename does not replace an existing file, so an earlier WORD.HTML is removed first.
    QFile::remove(page);
    if (!QFile::rename(produced, page))
        return failed(QStringLiteral("%1: the converted page cannot be moved").arg(QDir::toNativeSeparators(page)));
    Result r;
    r.ok = true;
    r.page = page;
    return r;
}

DocumentImport::Result DocumentImport::convertOutlook(const QString& message, const QString& workFolder,
                                                      platform::IProcessLauncher& launcher, int timeoutMs)
{
    const QString work = platform::Paths::withSlash(workFolder);
    if (!QFileInfo(message).isFile())
        return failed(QStringLiteral("%1: the file does not exist").arg(QDir::toNativeSeparators(message)));
    QString why;
    QString eml = message;
    bool stagedCopy = false;
    // Only a ".msg" suffix (in any case) goes through msgconvert. Any other file is read as ".eml"
    // straight from the user's path and is never staged or removed.
    if (QFileInfo(message).suffix().compare(QStringLiteral("msg"), Qt::CaseInsensitive) == 0) {
        const QString staged = stage(message, work, QStringLiteral("message"), &why);
        if (staged.isEmpty())
            return failed(why);
        eml = work + QStringLiteral("message.eml");
        QByteArray out;
        const int code =
            launcher.runAndWait(msgconvertProgram(), {QStringLiteral("--outfile"), eml, staged}, timeoutMs, &out, &why);
        QFile::remove(staged);
        if (code != 0 || !QFileInfo(eml).isFile()) {
            if (why.isEmpty())
                why = QStringLiteral("msgconvert could not read %1 (exit code %2)")
                          .arg(QDir::toNativeSeparators(message))
                          .arg(code);
            return failed(why);
        }
        stagedCopy = true;
    }
    QFile in(eml);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(eml), in.errorString()));
    const QByteArray raw = in.readAll();
    in.close();
    // Only the ".eml" made by msgconvert is removed, never the user's own message file.
    if (stagedCopy)
        QFile::remove(eml);
    const EmlToHtml::Result converted = EmlToHtml::convert(raw, work);
    // Conversion errors name the user's message path, not the temporary ".eml".
    if (!converted.ok)
        return failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(message), converted.error));
    const QString page = work + QStringLiteral("OUTLOOK.HTML");
    if (!writePage(page, converted.html, &why))
        return failed(why);
    Result r;
    r.ok = true;
    r.page = page;
    return r;
}
