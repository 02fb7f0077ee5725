/*
 * Writes imported rows into tb_destinatari through SQLite's C API on the list connection's own
 * handle. prepare must run first: it checks the column names, switches off the WAL autocheckpoint
 * and prepares the insert, lookup and range statements. insert opens a transaction when needed and
 * commits every BatchSize rows, and the caller commits the rest, since the destructor rolls back
 * anything uncommitted before it restores the autocheckpoint. exists tells whether an address is
 * already in the list, widening the index's ASCII-only case matching to other letters.
 */
#include "main/import/RecipientWriter.h"

#include "main/import/ImportSql.h"
#include "main/import/ImportTypes.h"
#include "platform/CaseFold.h"
#include "platform/Database.h"

#include <sqlite3.h>

RecipientWriter::RecipientWriter(const QSqlDatabase& db, const QStringList& columns) : m_db(db), m_columns(columns) {}

RecipientWriter::~RecipientWriter()
{
    // Rollback comes first because restoreAutoCheckpoint does nothing while a transaction is open.
    if (m_inTransaction)
        rollback();
    restoreAutoCheckpoint();
    if (m_insert)
        sqlite3_finalize(m_insert);
    if (m_lookup)
        sqlite3_finalize(m_lookup);
    if (m_range)
        sqlite3_finalize(m_range);
}

QString RecipientWriter::lastError() const
{
    return QStringLiteral("%1: %2").arg(platform::Database::fileOf(m_db),
                                        m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString());
}

bool RecipientWriter::prepare(QString* error)
{
    // Besides the destination columns, only sel is accepted.
    for (const QString& c : m_columns) {
        if (!ImportTypes::isDestinationColumn(c) && c != QLatin1String("sel")) {
            *error = QStringLiteral("Unknown recipient column: %1").arg(c);
            return false;
        }
    }
    m_handle = platform::Database::handle(m_db);
    if (!m_handle) {
        *error = QStringLiteral("The list database is not open.");
        return false;
    }
    // Batches rewrite the same index pages: they are copied into the file
    // once, at the end of the import, rather than after every batch.
    sqlite3_stmt* pragma = nullptr;
    if (sqlite3_prepare_v2(m_handle, "PRAGMA wal_autocheckpoint", -1, &pragma, nullptr) == SQLITE_OK &&
        sqlite3_step(pragma) == SQLITE_ROW)
        m_autoCheckpoint = sqlite3_column_int(pragma, 0);
    sqlite3_finalize(pragma);
    // Only a positive interval is switched off; 0 means it is already off and there is nothing to
    // restore.
    if (m_autoCheckpoint > 0)
        sqlite3_exec(m_handle, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    // Example: columns email, nom give ",email,nom" and ",?,?", each joined after the leading part
    // of the statement.
    const QString cols = m_columns.isEmpty() ? QString() : QLatin1Char(',') + m_columns.join(QLatin1Char(','));
    const QString values = m_columns.isEmpty() ? QString() : QLatin1Char(',') + marks.join(QLatin1Char(','));
    const QByteArray insert = ImportSql::InsertRecipient.arg(cols, values).toUtf8();
    // Statements prepared before a failing one are finalized by the destructor.
    if (sqlite3_prepare_v2(m_handle, insert.constData(), -1, &m_insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_handle, ImportSql::AddressInList.toUtf8().constData(), -1, &m_lookup, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(m_handle, ImportSql::AddressesFrom.toUtf8().constData(), -1, &m_range, nullptr) !=
            SQLITE_OK) {
        *error = lastError();
        return false;
    }
    return true;
}

bool RecipientWriter::lookup(const QString& email, QString* error)
{
    const QByteArray v = email.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since v is gone once this function returns.
    sqlite3_bind_text(m_lookup, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(m_lookup);
    sqlite3_reset(m_lookup);
    // Any other code sets the error and still answers false, as if the address were absent.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && error)
        *error = lastError();
    return rc == SQLITE_ROW;
}

bool RecipientWriter::exists(const QString& email, QString* error)
{
    if (lookup(email, error))
        return true;
    // The index compares A-Z without case only: other letters are tried in
    // their lower- and upper-case forms, every combination of them.
    QList<qsizetype> letters;
    for (qsizetype i = 0; i < email.size(); ++i) {
        const QChar c = email.at(i);
        // Letters whose other case is ASCII (the long s, the Kelvin sign) stay
        // themselves, as in every comparison of the lists.
        if (c.unicode() >= 0x80 && c.toLower() != c.toUpper() && c.toLower().unicode() >= 0x80 &&
            c.toUpper().unicode() >= 0x80)
            letters << i;
    }
    if (letters.isEmpty())
        return false;
    // Up to MaxFoldedLetters letters gives 2^n variants: "café@x" gives "café@x", skipped as
    // already looked up, and "cafÉ@x".
    if (letters.size() <= MaxFoldedLetters) {
        const int combinations = 1 << letters.size();
        for (int mask = 0; mask < combinations; ++mask) {
            QString variant = email;
            for (int b = 0; b < letters.size(); ++b) {
                const QChar c = email.at(letters.at(b));
                variant[letters.at(b)] = (mask & (1 << b)) ? c.toUpper() : c.toLower();
            }
            if (variant != email && lookup(variant, error))
                return true;
        }
        return false;
    }
    // Many such letters: the rows that share the part before the first of
    // them, compared one by one.
    const QByteArray from = email.left(letters.first()).toUtf8();
    const QByteArray to = from + QByteArray("\xF4\x8F\xBF\xBF");
    sqlite3_bind_text(m_range, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_range, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    bool found = false;
    // The loop stops at the first row CaseFold::equal accepts, or at the end or an error of the
    // range.
    while (!found && sqlite3_step(m_range) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_range, 0));
        const int len = sqlite3_column_bytes(m_range, 0);
        found = platform::CaseFold::equal(QString::fromUtf8(text, len), email);
    }
    sqlite3_reset(m_range);
    return found;
}

bool RecipientWriter::begin(QString* error)
{
    // A transaction already open is reused, so insert can call begin for every row.
    if (m_inTransaction)
        return true;
    if (sqlite3_exec(m_handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = lastError();
        return false;
    }
    m_inTransaction = true;
    return true;
}

RecipientWriter::Write RecipientWriter::insert(qint64 groupId, const QStringList& values, QString* error)
{
    if (!begin(error))
        return Write::Fatal;
    // Parameter 1 is the group; value i goes to parameter i+2, and a missing value binds "" rather
    // than NULL.
    sqlite3_bind_int64(m_insert, 1, groupId);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QByteArray v = values.value(i).toUtf8();
        sqlite3_bind_text(m_insert, int(i) + 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE) {
        *error = lastError();
        // A row the table refuses is counted; a database that cannot be
        // written any more ends the import.
        const int primary = rc & 0xFF;
        if (primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG)
            return Write::RowFailed;
        return Write::Fatal;
    }
    // m_pending counts rows since the last commit; reaching BatchSize commits them, and a failing
    // commit ends the import.
    if (++m_pending >= BatchSize && !commit(error))
        return Write::Fatal;
    return Write::Ok;
}

bool RecipientWriter::commit(QString* error)
{
    if (!m_inTransaction)
        return true;
    if (sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = lastError();
        // After a failed commit the pending rows are rolled back and never added to m_committed.
        rollback();
        return false;
    }
    m_inTransaction = false;
    m_committed += m_pending;
    m_pending = 0;
    return true;
}

void RecipientWriter::restoreAutoCheckpoint()
{
    if (!m_handle || m_autoCheckpoint <= 0 || m_inTransaction)
        return;
    const QByteArray restore = "PRAGMA wal_autocheckpoint = " + QByteArray::number(m_autoCheckpoint);
    sqlite3_exec(m_handle, restore.constData(), nullptr, nullptr, nullptr);
    // -1 marks the interval as restored, so later calls do nothing.
    m_autoCheckpoint = -1;
}

void RecipientWriter::rollback()
{
    if (!m_inTransaction)
        return;
    // The rollback's result is not checked; the state is reset either way.
    sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    m_pending = 0;
}
