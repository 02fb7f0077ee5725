#include "main/export/AddressFileReader.h"

namespace {

constexpr qint64 kChunk = 256 * 1024;

// Bytes at the end of a UTF-8 chunk that begin a sequence the chunk does not
// finish. They go with the next chunk: a decoder that kept them as pending
// state swallowed the line break after an unfinished sequence.
qsizetype unfinishedUtf8Tail(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes.at(n - back));
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = c >= 0xC2 && c <= 0xDF   ? 2
                                 : c >= 0xE0 && c <= 0xEF ? 3
                                 : c >= 0xF0 && c <= 0xF4 ? 4
                                                          : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

bool AddressFileReader::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_size = m_file.size();
    const QByteArray head = m_file.peek(3);
    if (head.startsWith("\xFF\xFE")) {
        m_encoding = platform::TextEncoding::Utf16LE;
        m_decoder.emplace(QStringConverter::Utf16LE);
        m_file.skip(2);
        m_bytesRead = 2;
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        m_encoding = platform::TextEncoding::Utf8;
        m_file.skip(3);
        m_bytesRead = 3;
    } else {
        m_encoding = platform::TextEncoding::Windows1252;
    }
    return true;
}

bool AddressFileReader::fill()
{
    if (m_eof)
        return false;
    QByteArray chunk = m_file.read(kChunk);
    if (chunk.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            m_error = QStringLiteral("%1: %2").arg(m_file.fileName(), m_file.errorString());
        m_eof = true;
        if (m_utf8Tail.isEmpty() || !m_error.isEmpty())
            return false;
        // The file ends inside a sequence: it reads as a replacement character.
        chunk.swap(m_utf8Tail);
    } else {
        m_bytesRead += chunk.size();
    }
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    if (m_encoding == platform::TextEncoding::Utf8) {
        chunk.prepend(m_utf8Tail);
        m_utf8Tail.clear();
        if (!m_eof) {
            const qsizetype tail = unfinishedUtf8Tail(chunk);
            m_utf8Tail = chunk.right(tail);
            chunk.chop(tail);
        }
        m_buffer += QString::fromUtf8(chunk);
    } else if (m_decoder) {
        m_buffer += m_decoder->decode(chunk);
    } else {
        m_buffer += platform::TextFile::decodeWindows1252(chunk);
    }
    return true;
}

bool AddressFileReader::readLine(QString* line)
{
    for (;;) {
        qsizetype i = m_pos;
        const qsizetype n = m_buffer.size();
        while (i < n) {
            const char16_t c = m_buffer.at(i).unicode();
            if (c == u'\n' || c == u'\r')
                break;
            ++i;
        }
        if (i < n) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (m_buffer.at(i) == u'\r' && i + 1 == n && !m_eof && fill())
                continue;
            *line = m_buffer.mid(m_pos, i - m_pos);
            qsizetype next = i + 1;
            if (m_buffer.at(i) == u'\r' && next < m_buffer.size() && m_buffer.at(next) == u'\n')
                ++next;
            m_pos = next;
            return true;
        }
        if (!fill()) {
            if (!m_error.isEmpty())
                return false;
            if (m_pos < m_buffer.size()) {
                *line = m_buffer.mid(m_pos);
                m_pos = m_buffer.size();
                return true;
            }
            return false;
        }
    }
}
