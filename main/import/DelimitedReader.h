#pragma once

#include "platform/TextFile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Reads a delimited text file record by record without holding it in memory.
// Quoting follows RFC 4180: a field that starts with a double quote runs to
// the closing quote, with "" for a quote and separators and line breaks kept
// inside; text after the closing quote up to the separator is kept as well.
// The separator is any text (several characters split only on the whole
// text); an empty separator gives each line as one field, unquoted. Lines end
// with CR LF, LF or CR.
//
// Encoding: the byte-order mark decides (UTF-16LE, UTF-8); without one the
// file is UTF-8 when all of its bytes are valid UTF-8, else Windows-1252.
class DelimitedReader
{
public:
    explicit DelimitedReader(const QString& separator);

    bool open(const QString& path, QString* error);
    void close();

    enum class Result { Record, End, Error };
    // The next record. An empty line gives a record without fields.
    Result next(QStringList* fields);

    // Line of the file (1-based) on which the last record began.
    qint64 recordLine() const { return m_recordLine; }
    // The last record ran to the end of the file inside an open quote.
    bool unterminated() const { return m_unterminated; }
    QString error() const { return m_error; }

    qint64 size() const { return m_size; }
    qint64 bytesRead() const { return m_bytesRead; }
    platform::TextEncoding encoding() const { return m_encoding; }

    // The encoding a file is read in (see above); false when it cannot be read.
    static bool detectEncoding(const QString& path, platform::TextEncoding* encoding, qint64* bomSize, QString* error);

private:
    bool fill();
    bool ensure(qsizetype n);
    void countBreaks(QStringView span);

    QString m_separator;
    QFile m_file;
    QString m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    QStringDecoder m_decoder;
    platform::TextEncoding m_encoding = platform::TextEncoding::Utf8;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
    qint64 m_line = 1;
    qint64 m_recordLine = 0;
    bool m_unterminated = false;
    bool m_pendingCr = false;
    QString m_error;
};
