/*
 * Reads a table of an Access database as rows of text through mdbtools. openFile opens the file,
 * sets the date format and bind size, and loads the catalog. listTables walks that catalog for
 * user tables. open finds the named table, reads its columns and binds each non-OLE column to its
 * own buffer. Each next call fetches the following row into those buffers and turns them into
 * strings. State owns the mdbtools handles and frees them when the source is destroyed or opened
 * again, so open must succeed before next yields rows.
 */
#include "main/import/AccessSource.h"

#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <vector>

namespace {

// Values are bound as text of at most this many bytes (memo fields longer
// than that are cut; no recipient column holds more than 255 characters).
constexpr size_t BindSize = 16384;

// Every failure returns null with a message in *error. A returned handle has its catalog loaded,
// and the caller must close it.
MdbHandle* openFile(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: the file does not exist").arg(path);
        return nullptr;
    }
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) {
        *error = QStringLiteral("%1: not an Access database that can be read").arg(path);
        return nullptr;
    }
    // Dates come back as text in this form, which next relies on to cut a midnight time.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    // Must match the size of the buffer open allocates per column.
    mdb_set_bind_size(mdb, BindSize);
    // On failure the handle is closed here, since the caller receives only null.
    if (!mdb_read_catalog(mdb, MDB_ANY)) {
        *error = QStringLiteral("%1: the database's list of tables cannot be read").arg(path);
        mdb_close(mdb);
        return nullptr;
    }
    return mdb;
}

} // namespace

// Owns the mdbtools handles; the table definition is freed before the database is closed.
struct AccessSource::State
{
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    std::vector<QByteArray> buffers;
    std::vector<int> lengths;
    std::vector<int> types;

    ~State()
    {
        if (table)
            mdb_free_tabledef(table);
        if (mdb)
            mdb_close(mdb);
    }
};

AccessSource::AccessSource(const QString& path, const QString& table) : m_path(path), m_table(table) {}

AccessSource::~AccessSource() = default;

bool AccessSource::listTables(const QString& path, QList<SourceObject>* tables, QString* error)
{
    tables->clear();
    MdbHandle* mdb = openFile(path, error);
    if (!mdb)
        return false;
    // n counts each table, system table, query and linked table, whether listed or not, so the
    // number passed to accessKey is the entry's position among all of them. Example: a catalog
    // holding query Q and then table A gives A n = 2.
    qint64 n = 0;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        const int type = entry->object_type;
        if (type != MDB_TABLE && type != MDB_SYSTEM_TABLE && type != MDB_QUERY && type != MDB_LINKED_TABLE)
            continue;
        ++n;
        const QString name = QString::fromUtf8(entry->object_name);
        // Only plain user tables are listed; the other kinds are counted and then skipped.
        if (type != MDB_TABLE || SourceObjects::isSystemName(name) || mdb_is_system_table(entry))
            continue;
        tables->append({SourceObject::Kind::Table, name, SourceObjects::accessKey(n, name)});
    }
    mdb_close(mdb);
    return true;
}

bool AccessSource::open(QString* error)
{
    // Any earlier state is dropped here, which closes its handles. After a later failure, the
    // partly filled state stays until the source is destroyed or opened again.
    m_state = std::make_unique<State>();
    m_state->mdb = openFile(m_path, error);
    if (!m_state->mdb)
        return false;
    const QByteArray name = m_table.toUtf8();
    MdbCatalogEntry* entry = nullptr;
    for (unsigned int i = 0; i < m_state->mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_state->mdb->catalog, i));
        // Names are compared byte for byte in UTF-8, so case matters.
        if (e->object_type == MDB_TABLE && name == e->object_name)
            entry = e;
    }
    if (!entry) {
        *error = QStringLiteral("%1: the database has no table \"%2\"").arg(m_path, m_table);
        return false;
    }
    m_state->table = mdb_read_table(entry);
    if (!m_state->table || !mdb_read_columns(m_state->table)) {
        *error = QStringLiteral("%1: the table \"%2\" cannot be read").arg(m_path, m_table);
        return false;
    }
    mdb_rewind_table(m_state->table);
    const unsigned int cols = m_state->table->num_cols;
    // All three vectors are sized before any column is bound, because mdbtools keeps pointers into
    // buffers and lengths. Resizing them afterwards would leave it writing into released memory.
    m_state->buffers.resize(cols);
    m_state->lengths.assign(cols, 0);
    m_state->types.assign(cols, 0);
    m_columns.clear();
    for (unsigned int c = 0; c < cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m_state->table->columns, c));
        m_columns << QString::fromUtf8(col->name);
        m_state->types[c] = col->col_type;
        m_state->buffers[c] = QByteArray(int(BindSize) + 1, '\0');
        // OLE columns are not bound; next gives them an empty string.
        if (col->col_type != MDB_OLE)
            mdb_bind_column(m_state->table, int(c) + 1, m_state->buffers[c].data(), &m_state->lengths[c]);
    }
    // The row count from the table definition serves as the progress total.
    m_total = m_state->table->num_rows;
    m_row = 0;
    return true;
}

RowSource::Next AccessSource::next(QStringList* values)
{
    values->clear();
    if (!m_state || !m_state->table)
        return Next::Error;
    if (!mdb_fetch_row(m_state->table))
        return Next::End;
    ++m_row;
    for (size_t c = 0; c < m_state->buffers.size(); ++c) {
        const int len = m_state->lengths[c];
        // A zero or negative length gives an empty string, as an OLE column does.
        if (m_state->types[c] == MDB_OLE || len <= 0) {
            values->append(QString());
            continue;
        }
        QString v = QString::fromUtf8(m_state->buffers[c].constData(), qMin(len, int(BindSize)));
        // A date whose time is midnight keeps only its date part; " 00:00:00" is nine characters.
        if (m_state->types[c] == MDB_DATETIME && v.endsWith(QLatin1String(" 00:00:00")))
            v.chop(9);
        values->append(v);
    }
    return Next::Row;
}
