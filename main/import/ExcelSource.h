#pragma once

#include "main/import/RowSource.h"
#include "main/import/SourceObjects.h"

// An Excel 97-2003 workbook (.xls, read through freexl) as a row source: one
// sheet, whose first row names the columns.
class ExcelSource : public RowSource
{
public:
    ExcelSource(const QString& path, const QString& sheet);
    ~ExcelSource() override;

    // The workbook's sheets in workbook order.
    static bool listSheets(const QString& path, QList<SourceObject>* sheets, QString* error);

    bool open(QString* error) override;
    QStringList columns() const override { return m_columns; }
    Next next(QStringList* values) override;
    qint64 rowNumber() const override { return m_row; }
    bool textRule() const override { return false; }
    qint64 progressTotal() const override { return m_rows > 0 ? m_rows - 1 : 0; }
    qint64 progressDone() const override { return m_row > 1 ? m_row - 1 : 0; }
    QString error() const override { return m_error; }

private:
    QString cell(unsigned int row, unsigned short column) const;

    QString m_path;
    QString m_sheet;
    const void* m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_cols = 0;
    qint64 m_row = 1; // 1-based sheet row of the last row read
    QStringList m_columns;
    QString m_error;
};
