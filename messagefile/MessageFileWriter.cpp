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
    const HtmlDocument doc(body);
    for (const HtmlDocument::ImageRef& r : doc.imageReferences()) {
        if (!BodyImages::showsImage(doc, r))
            continue;
        const QString path = BodyImages::localPath(r.value, baseFolder);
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

} // namespace

bool MessageFileWriter::write(const QString& path, const Content& content, QString* error)
{
    QString why;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Every source must be readable before anything is written.
    QStringList embedded;
    for (const QString& a : content.attachments)
        embedded << a;
    embedded +=
        bodyFiles(content.body, content.baseFolder.isEmpty() ? QFileInfo(path).absolutePath() : content.baseFolder);
    for (const QString& f : embedded) {
        QFileInfo fi(f);
        if (!fi.isFile() || !fi.isReadable())
            return fail(
                QStringLiteral("%1: the file does not exist or cannot be read").arg(QDir::toNativeSeparators(f)));
    }

    Out out(path);
    if (!out.file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), out.file.errorString()));
    out.text(QString(QChar(0xFEFF)));
    out.line(MessageFile::IniSubj + safeLine(content.subject) + MessageFile::EndSubj);
    out.line(MessageFile::IniPrio + safeLine(content.priority) + MessageFile::EndPrio);
    out.line(MessageFile::IniAllg);
    QStringList stored;
    for (const QString& a : content.attachments) {
        out.line(safeLine(a));
        stored << safeLine(a);
    }
    out.line(MessageFile::EndAllg);
    for (const QString& f : embedded.mid(content.attachments.size()))
        stored << safeLine(f);
    out.line(MessageFile::IniMess);
    out.line(safeBody(content.body));
    out.line(MessageFile::EndMess);
    out.line(MessageFile::IniObject);
    for (qsizetype i = 0; i < embedded.size() && out.ok; ++i) {
        out.line(MessageFile::IniFile + stored.at(i) + QStringLiteral(">]"));
        if (!writeBase64(out, embedded.at(i), &why)) {
            out.file.cancelWriting();
            return fail(why);
        }
        out.line(MessageFile::EndFile);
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
