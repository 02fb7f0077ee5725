/*
 * Detection and reading are two passes over the file. detectEncoding opens the file on its own and
 * scans it to the end before open reopens it, skips the byte-order mark and picks a decoder. After
 * that, next() consumes decoded text from m_buf at m_pos, and fill() and ensure() top the buffer
 * up. Because fill() drops the consumed prefix, any pointer or view into m_buf goes stale after a
 * fill. m_line is advanced both by next() at unquoted line breaks and by countBreaks inside quoted
 * fields.
 */
#include "main/import/DelimitedReader.h"

namespace {

// A chunk boundary can split a multibyte sequence or a CR LF, so the carry and ensure() handle
// what spans two chunks.
constexpr qint64 ChunkSize = 1 << 20;

// Whether the bytes are valid UTF-8; *carry keeps an incomplete sequence at
// the end for the next chunk.
bool validUtf8(const QByteArray& bytes, QByteArray* carry)
{
    // Prepending the carry checks a split sequence whole. For example, if one chunk ends in E2 82
    // and the next starts with AC, the first call carries E2 82 and the second validates E2 82 AC.
    const QByteArray data = *carry + bytes;
    carry->clear();
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes C0, C1 and F5–FF, and any continuation byte 80–BF found where a lead is
        // expected, fail here.
        int len = 0;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4;
        else
            return false;
        // The continuation bytes of a carried tail are only checked on the next call.
        if (i + len > n) {
            *carry = data.mid(i);
            return true;
        }
        for (int k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        // E0 needs a second byte of at least A0, which rejects overlong forms, and ED needs at
        // most 9F, which rejects surrogates.
        if (len == 3 && ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F)))
            return false;
        // F0 needs a second byte of at least 90, which rejects overlong forms, and F4 needs at
        // most 8F, which keeps code points at or below U+10FFFF.
        if (len == 4 && ((c == 0xF0 && p[i + 1] < 0x90) || (c == 0xF4 && p[i + 1] > 0x8F)))
            return false;
        i += len;
    }
    return true;
}

} // namespace

DelimitedReader::DelimitedReader(const QString& separator) : m_separator(separator) {}

bool DelimitedReader::detectEncoding(const QString& path, platform::TextEncoding* encoding, qint64* bomSize,
                                     QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    // peek leaves the position at 0, so a file without a mark is scanned from its first byte.
    const QByteArray head = f.peek(3);
    *bomSize = 0;
    if (head.startsWith("\xFF\xFE")) {
        *encoding = platform::TextEncoding::Utf16LE;
        *bomSize = 2;
        return true;
    }
    if (head.startsWith("\xEF\xBB\xBF")) {
        *encoding = platform::TextEncoding::Utf8;
        *bomSize = 3;
        return true;
    }
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(ChunkSize);
        // read() returns empty on failure, and that is told apart from a clean end by error().
        if (chunk.isEmpty() && f.error() != QFileDevice::NoError) {
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
            return false;
        }
        if (!validUtf8(chunk, &carry)) {
            *encoding = platform::TextEncoding::Windows1252;
            return true;
        }
    }
    *encoding = carry.isEmpty() ? platform::TextEncoding::Utf8 : platform::TextEncoding::Windows1252;
    return true;
}

bool DelimitedReader::open(const QString& path, QString* error)
{
    // Closing first resets all of the previous file's state, so a reader can be reopened.
    close();
    qint64 bom = 0;
    if (!detectEncoding(path, &m_encoding, &bom, error))
        return false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_size = m_file.size();
    // m_bytesRead starts at the mark's size so that progress against m_size reaches the full size.
    m_file.seek(bom);
    m_bytesRead = bom;
    // The UTF-8 decoder keeps its state between decode calls, so a sequence split at a chunk
    // boundary still decodes whole.
    if (m_encoding == platform::TextEncoding::Utf16LE)
        m_decoder = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    else if (m_encoding == platform::TextEncoding::Utf8)
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
    return true;
}

void DelimitedReader::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_buf.clear();
    m_pos = 0;
    m_eof = false;
    m_line = 1;
    m_recordLine = 0;
    m_bytesRead = 0;
    m_unterminated = false;
    m_pendingCr = false;
    m_error.clear();
}

// Returns false at the end and on a read failure; callers tell the two apart by m_error. Removing
// the consumed prefix and zeroing m_pos keeps m_pos pointing at the same unread character.
bool DelimitedReader::fill()
{
    if (m_eof)
        return false;
    const QByteArray bytes = m_file.read(ChunkSize);
    if (bytes.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            m_error = QStringLiteral("%1: %2").arg(m_file.fileName(), m_file.errorString());
        m_eof = true;
        return false;
    }
    m_bytesRead += bytes.size();
    m_buf.remove(0, m_pos);
    m_pos = 0;
    if (m_encoding == platform::TextEncoding::Windows1252)
        m_buf += platform::TextFile::decodeWindows1252(bytes);
    else
        m_buf += m_decoder.decode(bytes);
    return true;
}

// Returns whether at least n unread characters are available, reading more as needed.
bool DelimitedReader::ensure(qsizetype n)
{
    while (m_buf.size() - m_pos < n)
        if (!fill())
            return m_buf.size() - m_pos >= n;
    return true;
}

// A CR LF pair counts as one line. m_pendingCr carries across calls, so a CR that ends one span
// and an LF that starts the next still add 1.
void DelimitedReader::countBreaks(QStringView span)
{
    for (qsizetype i = 0; i < span.size(); ++i) {
        const QChar c = span.at(i);
        if (c == u'\n') {
            if (!m_pendingCr)
                ++m_line;
            m_pendingCr = false;
        } else if (c == u'\r') {
            ++m_line;
            m_pendingCr = true;
        } else {
            m_pendingCr = false;
        }
    }
}

// any tells a truly empty line, which gives no fields, from a line holding only a separator. For
// example ",\n" gives two empty fields.
DelimitedReader::Result DelimitedReader::next(QStringList* fields)
{
    fields->clear();
    m_unterminated = false;
    if (!m_file.isOpen())
        return Result::Error;
    m_recordLine = m_line;
    m_pendingCr = false;
    QString cur;
    bool any = false;
    bool fieldStart = true;
    const qsizetype sepLen = m_separator.size();
    const QChar sep0 = sepLen > 0 ? m_separator.at(0) : QChar();

    for (;;) {
        // A last record without a trailing line break is still returned.
        if (!ensure(1)) {
            if (!m_error.isEmpty())
                return Result::Error;
            if (!any)
                return Result::End;
            fields->append(cur);
            return Result::Record;
        }
        // A quote counts only at the start of a field. Elsewhere, or with an empty separator, it
        // is plain text.
        if (fieldStart && sepLen > 0 && m_buf.at(m_pos) == u'"') {
            any = true;
            ++m_pos;
            // Quoted part: up to the closing quote, "" standing for one quote.
            for (;;) {
                // With no closing quote in the buffer, all of it is taken and more is read, so a
                // quoted field can span many chunks.
                const qsizetype q = m_buf.indexOf(u'"', m_pos);
                if (q < 0) {
                    const QStringView span = QStringView(m_buf).mid(m_pos);
                    cur += span;
                    countBreaks(span);
                    m_pos = m_buf.size();
                    if (!fill()) {
                        if (!m_error.isEmpty())
                            return Result::Error;
                        m_unterminated = true;
                        fields->append(cur);
                        return Result::Record;
                    }
                    continue;
                }
                const QStringView span = QStringView(m_buf).mid(m_pos, q - m_pos);
                cur += span;
                countBreaks(span);
                m_pos = q + 1;
                // ensure may refill the buffer, but m_pos stays correct because fill rebases it.
                // At the end of the file the quote simply closes.
                if (ensure(1) && m_buf.at(m_pos) == u'"') {
                    cur += u'"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            // After the quote, fieldStart is false, so text up to the separator joins the same
            // field.
            m_pendingCr = false;
            fieldStart = false;
            continue;
        }
        // Unquoted run up to a separator or a line break.
        const QChar* data = m_buf.constData();
        const qsizetype end = m_buf.size();
        qsizetype i = m_pos;
        while (i < end) {
            const QChar c = data[i];
            if (c == u'\r' || c == u'\n' || (sepLen > 0 && c == sep0))
                break;
            ++i;
        }
        if (i > m_pos) {
            cur += QStringView(m_buf).mid(m_pos, i - m_pos);
            any = true;
            fieldStart = false;
        }
        m_pos = i;
        // Going back to the top calls ensure(1), which refills the buffer, and cur keeps the
        // partial field.
        if (i == end)
            continue; // refill and go on
        const QChar c = data[i];
        if (c == u'\r' || c == u'\n') {
            ++m_pos;
            // The ensure reads the next chunk so that a CR LF split at the boundary counts as one
            // break.
            if (c == u'\r' && ensure(1) && m_buf.at(m_pos) == u'\n')
                ++m_pos;
            ++m_line;
            if (any)
                fields->append(cur);
            return Result::Record;
        }
        // A possible separator.
        any = true;
        // With a separator such as "||", the text "a|b" fails the match here, so the "|" is kept
        // and the field becomes "a|b". Near the end of the file, a separator that is too short to
        // match stays text.
        if (ensure(sepLen) && QStringView(m_buf).mid(m_pos, sepLen) == m_separator) {
            fields->append(cur);
            cur.clear();
            m_pos += sepLen;
            fieldStart = true;
        } else {
            cur += m_buf.at(m_pos);
            ++m_pos;
            fieldStart = false;
        }
    }
}
