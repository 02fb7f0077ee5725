/*
 * Decodes the bytes of HTML files and normalises their line ends. decode checks byte-order marks
 * first, then the first charset declared in a meta tag, then strict UTF-8, and falls back to
 * Windows-1252. read applies decode to a whole file. withCrLf rewrites the line ends of a text for
 * saving.
 */
#include "editor/HtmlFileText.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace HtmlFileText {

namespace {

QByteArray declaredCharset(const QByteArray& bytes)
{
    // Only the first 4096 bytes are searched, read as Latin-1 so every byte maps to one character;
    // the name comes back lower-cased, so "UTF-8" compares equal to "utf-8".
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.\\-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(4096));
    const QRegularExpressionMatch m = meta.match(head);
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

bool validUtf8(const QByteArray& bytes)
{
    // The whole buffer is decoded in one stateless call, and hasError reports whether any sequence
    // in it was invalid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QString decode(const QByteArray& bytes)
{
    // A UTF-8 mark is dropped before decoding; either UTF-16 mark goes to TextFile::decode.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return platform::TextFile::decode(bytes);
    const QByteArray charset = declaredCharset(bytes);
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(bytes);
    // These labels share the Windows-1252 decoder instead of going through QStringDecoder.
    if (charset == "windows-1252" || charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii")
        return platform::TextFile::decodeWindows1252(bytes);
    // Any other declared name is tried through QStringDecoder; a name it does not know falls
    // through to the UTF-8 test.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    return platform::TextFile::decodeWindows1252(bytes);
}

bool read(const QString& path, QString* text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *text = decode(file.readAll());
    return true;
}

QString withCrLf(const QString& text)
{
    // A whole document comes through here at every save. A page handed back
    // by the design view has bare LF line ends only: their places are found
    // with the library's vector search and the text between them copied in
    // blocks. A text with CR anywhere takes the careful loop.
    const QStringView v(text);
    const qsizetype n = v.size();
    if (!v.contains(u'\r')) {
        // Example: "a\nb\n" holds two LFs, so the output is allocated at 4 + 2 characters and each
        // LF is written as CR LF.
        const qsizetype lines = v.count(u'\n');
        if (lines == 0)
            return text;
        QString out(n + lines, Qt::Uninitialized);
        QChar* to = out.data();
        const QChar* in = v.data();
        qsizetype from = 0;
        for (qsizetype at = v.indexOf(u'\n'); at >= 0; at = v.indexOf(u'\n', at + 1)) {
            std::copy(in + from, in + at, to);
            to += at - from;
            *to++ = u'\r';
            *to++ = u'\n';
            from = at + 1;
        }
        std::copy(in + from, in + n, to);
        return out;
    }
    // The first pass counts the characters to add, one per lone LF and one per lone CR, so the
    // output is allocated once; "a\rb\r\nc\n" adds two.
    qsizetype extra = 0;
    const QChar* in = v.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] == u'\n' && (i == 0 || in[i - 1] != u'\r'))
            ++extra;
        else if (in[i] == u'\r' && (i + 1 == n || in[i + 1] != u'\n'))
            ++extra;
    }
    // No lone line ends means the text already uses CR LF throughout, and it is returned as it is.
    if (extra == 0)
        return text;
    QString out(n + extra, Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == u'\r' || c == u'\n') {
            *to++ = u'\r';
            *to++ = u'\n';
            // A CR LF pair is written once and its LF skipped, so it does not become two line
            // ends.
            if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *to++ = c;
        }
    }
    return out;
}

} // namespace HtmlFileText
