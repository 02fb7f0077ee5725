/*
 * Reads and writes text files in UTF-16LE, UTF-8 with a byte order mark, and Windows-1252. Reading
 * detects the encoding from the leading bytes and otherwise takes Windows-1252, which accepts any
 * byte. Writing produces UTF-16LE with a mark, or Windows-1252 with '?' for characters it lacks,
 * which are reported. Whole-file writes go through QSaveFile. Appending writes into the existing
 * file and adds the mark only when the file is new or empty. Lines are split on CR, LF or CRLF and
 * written back ending in CRLF.
 */
#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstring>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which
// decode to the C1 control of the same value (as Windows does).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString fileError(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

// QSaveFile writes to a temporary file, and commit() replaces the target only when everything was
// written, so a failure leaves the old file intact.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = fileError(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = fileError(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QString TextFile::decodeWindows1252(const QByteArray& bytes)
{
    // Written in place: appending character by character costs more than the
    // mapping itself on files of megabytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = from[i];
        // Bytes 0x80..0x9F are looked up at index b - 0x80; every other byte, and a zero entry,
        // maps to the code point of the same value, so the output has the input's length.
        to[i] = QChar(b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0 ? kHighControls[b - 0x80]
                                                                             : static_cast<char16_t>(b));
    }
    return out;
}

QByteArray TextFile::encodeWindows1252(const QString& text, QString* unmappable)
{
    QByteArray out;
    out.reserve(text.size());
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        int byte = -1;
        // ASCII and Latin-1 from 0xA0 up map to the byte of the same value.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = u;
        } else if (u >= 0x80 && u <= 0x9F) {
            // Only the five unassigned bytes round-trip as C1 controls.
            if (kHighControls[u - 0x80] == 0)
                byte = u;
        } else {
            // Any other character is searched for in the table, and the index k found gives the
            // byte 0x80 + k.
            for (int k = 0; k < 32; ++k) {
                if (kHighControls[k] == u) {
                    byte = 0x80 + k;
                    break;
                }
            }
        }
        if (byte < 0) {
            QString ch(text.at(i));
            // A surrogate pair counts as one character, so it gives a single '?' and one entry in
            // the list.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
                ch.append(text.at(i + 1));
                ++i;
            }
            // Each unmappable character is listed once, in the order it first appears.
            if (!missing.contains(ch))
                missing.append(ch);
            out.append('?');
        } else {
            out.append(static_cast<char>(byte));
        }
    }
    if (unmappable)
        *unmappable = missing;
    return out;
}

QByteArray TextFile::encodeUtf16(const QString& text, bool withBom)
{
    const qsizetype bom = withBom ? 2 : 0;
    QByteArray out(bom + text.size() * 2, Qt::Uninitialized);
    char* to = out.data();
    if (withBom) {
        to[0] = '\xFF';
        to[1] = '\xFE';
    }
    to += bom;
    // On little-endian machines QString's UTF-16 storage already has the file's byte order and is
    // copied whole; otherwise each unit is written low byte first.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(to, text.constData(), size_t(text.size()) * 2);
    } else {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *to++ = static_cast<char>(u & 0xFF);
            *to++ = static_cast<char>(u >> 8);
        }
    }
    return out;
}

QString TextFile::decode(const QByteArray& bytes, TextEncoding* encoding)
{
    TextEncoding enc = TextEncoding::Windows1252;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        enc = TextEncoding::Utf16LE;
        // 7 bytes with the mark leave 5, which give 2 characters.
        const qsizetype n = (bytes.size() - 2) / 2;
        text = QString(n, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(text.data(), p, size_t(n) * 2); // an odd last byte is dropped
        } else {
            QChar* to = text.data();
            for (qsizetype i = 0; i < n; ++i)
                to[i] = QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        }
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        enc = TextEncoding::Utf8;
        // QString::fromUtf8 replaces invalid sequences with replacement characters rather than
        // failing.
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else {
        // Without a mark the bytes are read as Windows-1252, which maps every byte, so decoding
        // never fails.
        text = decodeWindows1252(bytes);
    }
    if (encoding)
        *encoding = enc;
    return text;
}

TextReadResult TextFile::read(const QString& path)
{
    TextReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = fileError(path, file.errorString());
        return result;
    }
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // The usual UTF-16LE file goes straight into the text: a file of
        // megabytes is not held a second time as bytes.
        char bom[2];
        const qint64 size = file.size();
        // peek does not move the read position, so the other path below still reads from the
        // start.
        if (size >= 2 && file.peek(bom, 2) == 2 && bom[0] == '\xFF' && bom[1] == '\xFE') {
            QString text((size - 2) / 2, Qt::Uninitialized);
            // Reads straight into the string's storage, past the two-byte mark.
            const qint64 got = file.seek(2) ? file.read(reinterpret_cast<char*>(text.data()), text.size() * 2) : -1;
            if (got < 0 || file.error() != QFileDevice::NoError) {
                result.error = fileError(path, file.errorString());
                return result;
            }
            // Example: a 10-byte file holds 4 characters after its mark; if only 6 bytes arrive, 3
            // are kept.
            text.resize(got / 2); // a file cut short meanwhile gives what it held
            result.text = std::move(text);
            result.encoding = TextEncoding::Utf16LE;
            result.ok = true;
            return result;
        }
    }
    // Other files are read whole, and decode() checks for a mark again.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = fileError(path, file.errorString());
        return result;
    }
    result.text = decode(bytes, &result.encoding);
    result.ok = true;
    return result;
}

QStringList TextFile::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // CR, LF and CRLF each end one line, so "a\r\nb\n\nc" gives "a", "b", "" and "c".
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text ending in a break gives no empty last line, and empty text gives an empty list.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool TextFile::readLines(const QString& path, QStringList* lines, QString* error)
{
    const TextReadResult r = read(path);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    if (lines)
        *lines = splitLines(r.text);
    return true;
}

bool TextFile::writeUtf16(const QString& path, const QString& text, QString* error)
{
    return writeBytes(path, encodeUtf16(text, true), error);
}

bool TextFile::writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QString text;
    for (const QString& line : lines) {
        // Every line, the last one included, ends with CRLF.
        text += line;
        text += QStringLiteral("\r\n");
    }
    return writeUtf16(path, text, error);
}

bool TextFile::appendUtf16(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    // The mark goes only into a new or empty file, so appending never puts one in the middle of
    // the text.
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::Append)) {
        if (error)
            *error = fileError(path, file.errorString());
        return false;
    }
    const QByteArray bytes = encodeUtf16(text, fresh);
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = fileError(path, file.errorString());
        return false;
    }
    return true;
}

bool TextFile::writeAnsi(const QString& path, const QString& text, QString* unmappable, QString* error)
{
    // The characters are encoded before the write, so *unmappable is filled even when the write
    // then fails.
    return writeBytes(path, encodeWindows1252(text, unmappable), error);
}

} // namespace platform
