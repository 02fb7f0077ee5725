/*
 * Reads Excel 97-2003 worksheets through FreeXL as rows of strings. listSheets opens a workbook
 * only for its metadata to offer sheet names. open() loads the workbook, selects the named sheet
 * and takes row 0 as the column headings, so next() starts at row 1 and turns each cell into text
 * through cell(). The object owns m_handle and closes it in the destructor.
 */
#include "main/import/ExcelSource.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

// This tells a missing path apart from a file that FreeXL refuses, and it shows FreeXL's return
// code.
QString openFailure(const QString& path, int code)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: the file does not exist").arg(path);
    return QStringLiteral("%1: not an Excel 97-2003 workbook that can be read (error %2)").arg(path).arg(code);
}

} // namespace

ExcelSource::ExcelSource(const QString& path, const QString& sheet) : m_path(path), m_sheet(sheet) {}

ExcelSource::~ExcelSource()
{
    if (m_handle)
        freexl_close(m_handle);
}

bool ExcelSource::listSheets(const QString& path, QList<SourceObject>* sheets, QString* error)
{
    sheets->clear();
    const void* handle = nullptr;
    // A handle set despite a failure is still closed.
    const int rc = freexl_open_info(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = openFailure(path, rc);
        return false;
    }
    unsigned int count = 0;
    // If the count cannot be read it stays 0, which gives an empty list and true.
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            continue;
        const QString n = QString::fromUtf8(name);
        if (SourceObjects::isSystemName(n))
            continue;
        // The key uses the sheet's 1-based position among all sheets, including the skipped ones.
        sheets->append({SourceObject::Kind::Sheet, n, SourceObjects::otherKey(i + 1, n)});
    }
    freexl_close(handle);
    return true;
}

bool ExcelSource::open(QString* error)
{
    const int rc = freexl_open(QFile::encodeName(m_path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        *error = openFailure(m_path, rc);
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    int index = -1;
    // The match is exact and case-sensitive, and system names are not excluded here.
    for (unsigned int i = 0; i < count && index < 0; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name) == m_sheet)
            index = int(i);
    }
    if (index < 0) {
        *error = QStringLiteral("%1: the workbook has no sheet \"%2\"").arg(m_path, m_sheet);
        return false;
    }
    freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    freexl_worksheet_dimensions(m_handle, &m_rows, &m_cols);
    m_columns.clear();
    // Duplicate headings are kept as they are.
    for (unsigned short c = 0; c < m_cols; ++c) {
        QString name = m_rows > 0 ? cell(0, c).trimmed() : QString();
        // Jet names a column without a heading after its position.
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c + 1);
        m_columns << name;
    }
    m_row = 1;
    return true;
}

// A cell that cannot be read, and any empty or other cell type, gives an empty string.
QString ExcelSource::cell(unsigned int row, unsigned short column) const
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(m_handle, row, column, &v) != FREEXL_OK)
        return QString();
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Using 15 significant digits avoids binary noise, so 0.1 gives "0.1" and 1e20 gives
        // "1e+20".
        return QString::number(v.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    default:
        return QString();
    }
}

// Each row gives exactly m_cols values, with blanks as empty strings. The heading row is never
// returned because open() sets m_row to 1.
RowSource::Next ExcelSource::next(QStringList* values)
{
    values->clear();
    if (!m_handle)
        return Next::Error;
    if (m_row >= qint64(m_rows))
        return Next::End;
    const unsigned int r = static_cast<unsigned int>(m_row);
    ++m_row;
    for (unsigned short c = 0; c < m_cols; ++c)
        values->append(cell(r, c));
    return Next::Row;
}
