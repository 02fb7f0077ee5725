/*
 * Reads a delimited text file through DelimitedReader. open consumes the first record as the
 * column names, next maps each later record to a row result, and firstLine reads only that first
 * record without keeping a source open.
 */
#include "main/import/TextSource.h"

#include <QFileInfo>

TextSource::TextSource(const QString& path, const QString& separator) : m_path(path), m_reader(separator) {}

bool TextSource::open(QString* error)
{
    if (!m_reader.open(m_path, error))
        return false;
    // Only an Error result fails here; an End result still lets the file open.
    m_columns.clear();
    QStringList header;
    if (m_reader.next(&header) == DelimitedReader::Result::Error) {
        *error = m_reader.error();
        return false;
    }
    m_columns = header;
    return true;
}

RowSource::Next TextSource::next(QStringList* values)
{
    switch (m_reader.next(values)) {
    case DelimitedReader::Result::Record:
        // A record the reader reports as unterminated is returned as BadRow, which the import
        // counts and goes past rather than stopping.
        return m_reader.unterminated() ? Next::BadRow : Next::Row;
    case DelimitedReader::Result::End:
        return Next::End;
    case DelimitedReader::Result::Error:
        break;
    }
    // Only reader errors reach this point; the message is kept for error().
    m_error = m_reader.error();
    return Next::Error;
}

bool TextSource::firstLine(const QString& path, const QString& separator, QStringList* fields, QString* error)
{
    fields->clear();
    // Checked before opening, so a missing path gets this message rather than the reader's open
    // error.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: the file does not exist").arg(path);
        return false;
    }
    DelimitedReader reader(separator);
    if (!reader.open(path, error))
        return false;
    if (reader.next(fields) == DelimitedReader::Result::Error) {
        *error = reader.error();
        return false;
    }
    return true;
}
