#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The recipient list database: its tables, the check that tells a list from
// other files and from the previous version's lists, and the 4.06 upgrade.
namespace ListDatabaseSchema {

// Results of ControllaFormatoDB, as the callers compare them.
inline const QString FormatOk = QStringLiteral("OK");
inline const QString FormatOldVersion = QStringLiteral("Database Old Version");
inline const QString FormatError = QStringLiteral("Database Format Error");

enum class ColumnKind { Integer, YesNo, Text, Date, Time };

struct Column
{
    QString name;
    ColumnKind kind;
    int width; // characters for text columns, 0 otherwise
};

// Every column of tb_destinatari, in table order.
const QList<Column>& recipientColumns();
// Whether a name is a column of tb_destinatari (exact, lower case as stored).
bool isRecipientColumn(const QString& name);
// Width of a text column of tb_destinatari; 0 for other columns and unknown names.
int fieldWidth(const QString& name);

// Creates every table and index of a list database that is missing (one
// transaction). Throws platform::DatabaseError.
void create(const QSqlDatabase& db);

// "OK", "Database Old Version" or "Database Format Error" for the file at
// path. Opens the file read-only on a connection of its own and closes it.
// A file that cannot be read as a database gives "Database Format Error" and,
// when error is given, the reason there.
QString ControllaFormatoDB(const QString& path, QString* error = nullptr);

// Adds the columns a list older than 4.06 lacks (delete_group_id,
// delete_group_nome), each only when missing, in one transaction. Returns the
// names added. Throws platform::DatabaseError (nothing is then added).
QStringList AggiornoDatabaseVer406(const QSqlDatabase& db);

// Creates the indexes the folder views and bulk paths need when a list lacks
// them (a list made elsewhere or by an earlier version), in one transaction,
// and then drops the earlier indexes they serve (only when every index could
// be made). An index whose columns the list does not have is left out.
// Returns the statements that failed.
QStringList ensureIndexes(const QSqlDatabase& db);

} // namespace ListDatabaseSchema
