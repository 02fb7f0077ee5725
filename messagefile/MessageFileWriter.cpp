#include "messagefile/MessageFileWriter.h"

#include "messagefile/BodyImages.h"
#include "messagefile/HtmlDocument.h"
#include "messagefile/MessageFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <future>
#include <system_error>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

QString MessageFileWriter::priorityCode(bool low, bool high)
{
    if (high)
        return QStringLiteral("HI");
    if (low)
        return QStringLiteral("LW");
    return QStringLiteral("NR");
}

QString MessageFileWriter::withExtension(const QString& path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(sep + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && name.mid(dot).compare(QStringLiteral(".pmzx"), Qt::CaseInsensitive) == 0)
        return path;
    const QString stem = dot >= 0 ? name.left(dot) : name;
    return path.left(sep + 1) + stem + QStringLiteral(".pmzx");
}

QString MessageFileWriter::safeBody(const QString& body)
{
    // A marker is "[<" + INI-/END-; inside HTML "&lt;" shows the same "<".
    if (!body.contains(QStringLiteral("[<")))
        return body;
    QString s = body;
    s.replace(QStringLiteral("[<INI-"), QStringLiteral("[&lt;INI-"));
    s.replace(QStringLiteral("[<END-"), QStringLiteral("[&lt;END-"));
    return s;
}

QString MessageFileWriter::safeLine(const QString& line)
{
    QString s = line;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.replace(QStringLiteral("[<INI-"), QStringLiteral("[ <INI-"));
    s.replace(QStringLiteral("[<END-"), QStringLiteral("[ <END-"));
    s.replace(QStringLiteral(">]"), QStringLiteral("> ]"));
    return s;
}

QStringList MessageFileWriter::bodyFiles(const QString& body, const QString& baseFolder)
{
    QStringList files;
    for (const QString& reference : BodyImages::shownReferences(body)) {
        const QString path = BodyImages::localPath(reference, baseFolder);
        if (path.isEmpty() || files.contains(path) || !BodyImages::isImageFile(path))
            continue;
        files << path;
    }
    return files;
}

namespace {

struct Out
{
    QSaveFile file;
    bool ok = true;
    explicit Out(const QString& path) : file(path) {}
    void text(const QString& s)
    {
        if (!ok)
            return;
        // UTF-16LE is the string's own memory on a little-endian machine: a
        // body of megabytes is written without a copy.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            ok = file.write(reinterpret_cast<const char*>(s.constData()), s.size() * 2) == s.size() * 2;
        else
            ok = file.write(platform::TextFile::encodeUtf16(s, false)) >= 0;
    }
    void line(const QString& s)
    {
        text(s);
        text(QStringLiteral("\r\n"));
    }
};

// Base64 of a file in lines of 76 characters joined by CR LF, streamed so a
// large attachment never sits whole in memory twice.
bool writeBase64(Out& out, const QString& source, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    bool first = true;
    constexpr qint64 chunk = 57 * 1024; // 1024 whole lines
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        if (bytes.isEmpty() && in.error() != QFile::NoError) {
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        const QByteArray b64 = bytes.toBase64();
        QString block;
        block.reserve(b64.size() + b64.size() / 76 * 2 + 2);
        for (qsizetype p = 0; p < b64.size(); p += 76) {
            if (!first)
                block += QStringLiteral("\r\n");
            first = false;
            block += QString::fromLatin1(b64.mid(p, 76));
        }
        out.text(block);
    }
    out.text(QStringLiteral("\r\n"));
    return true;
}

// Hands what was written so far to the disk without waiting for it: the
// sync before the file replaces the old one then has only the rest to wait for.
void startWriteBack(Out& out)
{
#ifdef Q_OS_LINUX
    if (out.ok && out.file.flush() && out.file.handle() >= 0)
        ::sync_file_range(out.file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(out);
#endif
}

} // namespace

bool MessageFileWriter::write(const QString& path, const Content& content, QString* error)
{
    QString why;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The first of files that cannot be read, with the reason; empty when all can.
    auto firstUnreadable = [](const QStringList& files) {
        for (const QString& f : files) {
            const QFileInfo fi(f);
            if (!fi.isFile() || !fi.isReadable())
                return QStringLiteral("%1: the file does not exist or cannot be read").arg(QDir::toNativeSeparators(f));
        }
        return QString();
    };
    // Every attachment must be readable before anything is written.
    if (const QString unreadable = firstUnreadable(content.attachments); !unreadable.isEmpty())
        return fail(unreadable);

    // Finding the pictures means parsing the whole body, the longest step of
    // a large save: it runs aside while everything before the pictures (the
    // header, the body and the attachments) is written. Leaving this function
    // early waits for it.
    const QString base = content.baseFolder.isEmpty() ? QFileInfo(path).absolutePath() : content.baseFolder;
    auto find = [body = content.body, base] { return bodyFiles(body, base); };
    std::future<QStringList> pictures;
    try {
        pictures = std::async(std::launch::async, find);
    } catch (const std::system_error&) {
        // No thread to spare: the pictures are found when they are needed.
        pictures = std::async(std::launch::deferred, find);
    }

    Out out(path);
    if (!out.file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), out.file.errorString()));
    out.text(QString(QChar(0xFEFF)));
    out.line(MessageFile::IniSubj + safeLine(content.subject) + MessageFile::EndSubj);
    out.line(MessageFile::IniPrio + safeLine(content.priority) + MessageFile::EndPrio);
    out.line(MessageFile::IniAllg);
    for (const QString& a : content.attachments)
        out.line(safeLine(a));
    out.line(MessageFile::EndAllg);
    out.line(MessageFile::IniMess);
    out.line(safeBody(content.body));
    out.line(MessageFile::EndMess);
    out.line(MessageFile::IniObject);
    // Each file as an embedded object; false at the first that cannot be read.
    auto embed = [&](const QStringList& files) {
        for (qsizetype i = 0; i < files.size() && out.ok; ++i) {
            out.line(MessageFile::IniFile + safeLine(files.at(i)) + QStringLiteral(">]"));
            if (!writeBase64(out, files.at(i), &why))
                return false;
            out.line(MessageFile::EndFile);
        }
        return true;
    };
    if (!embed(content.attachments)) {
        out.file.cancelWriting();
        return fail(why);
    }
    startWriteBack(out);

    const QStringList shown = pictures.get();
    if (const QString unreadable = firstUnreadable(shown); !unreadable.isEmpty()) {
        out.file.cancelWriting();
        return fail(unreadable);
    }
    if (!embed(shown)) {
        out.file.cancelWriting();
        return fail(why);
    }
    out.line(MessageFile::EndObject);
    if (!out.ok || !out.file.commit())
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), out.file.errorString()));
    return true;
}

bool MessageFileWriter::save(const QString& path, const Content& content, QString* written, QString* error)
{
    const QString target = withExtension(path);
    if (!write(target, content, error))
        return false;
    if (written)
        *written = target;
    return true;
}
