#pragma once

#include "main/import/DelimitedReader.h"
#include "main/import/RowSource.h"

// A text or CSV file as a row source: its first line names the columns and is
// not a row.
class TextSource : public RowSource
{
public:
    TextSource(const QString& path, const QString& separator);

    bool open(QString* error) override;
    QStringList columns() const override { return m_columns; }
    Next next(QStringList* values) override;
    qint64 rowNumber() const override { return m_reader.recordLine(); }
    bool textRule() const override { return true; }
    qint64 progressTotal() const override { return m_reader.size(); }
    qint64 progressDone() const override { return m_reader.bytesRead(); }
    QString error() const override { return m_error; }

    // The fields of the file's first line (an empty line gives none).
    static bool firstLine(const QString& path, const QString& separator, QStringList* fields, QString* error);

private:
    QString m_path;
    DelimitedReader m_reader;
    QStringList m_columns;
    QString m_error;
};
