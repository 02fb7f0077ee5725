#pragma once

#include "platform/TextFile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Reads a text file line by line without loading it whole. The encoding
// follows the byte-order mark as everywhere in the suite (UTF-16LE, UTF-8,
// else Windows-1252); CR LF, LF and a lone CR end a line.
class AddressFileReader
{
public:
    bool open(const QString& path);
    // The next line without its end; false at the end of the file or on a
    // read error (see error()).
    bool readLine(QString* line);

    const QString& error() const { return m_error; }
    platform::TextEncoding encoding() const { return m_encoding; }
    qint64 size() const { return m_size; }
    // Bytes taken from the file so far (for progress).
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();

    QFile m_file;
    platform::TextEncoding m_encoding = platform::TextEncoding::Windows1252;
    std::optional<QStringDecoder> m_decoder; // UTF-16
    QByteArray m_utf8Tail;                   // an unfinished UTF-8 sequence at the end of the last chunk
    QString m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
    QString m_error;
};
