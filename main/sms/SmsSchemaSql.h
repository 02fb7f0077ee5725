#pragma once

#include <QString>
#include <QStringList>

// Tables of the SMS account database and the SMS history database. Column
// order is part of each table's definition (windows read columns by position).
// Yes/No columns are 0/1 defaulting to 0; dates "YYYY-MM-DD", times "HH:MM:SS".
namespace SmsSchemaSql {

inline const QStringList CreateAccounts = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS SM01_ACCOUNT ("
                   " SM01_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " SM01_FORNITORE INTEGER NOT NULL DEFAULT 0,"
                   " SM01_USERNAME VARCHAR(100),"
                   " SM01_PASSWORD VARCHAR(100),"
                   " SM01_DEFAULT_NUM VARCHAR(20),"
                   " SM01_DEFAULT_LBL VARCHAR(11),"
                   " SM01_CREDITO_VAL REAL NOT NULL DEFAULT 0,"
                   " SM01_CREDITO_BASIC INTEGER NOT NULL DEFAULT 0,"
                   " SM01_CREDITO_CLASSIC INTEGER NOT NULL DEFAULT 0)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS SM00_AUTH ("
                   " SM00_CODE INTEGER PRIMARY KEY,"
                   " SM00_USERNAME VARCHAR(100),"
                   " SM00_PASSWORD VARCHAR(100))"),
    // The sender refreshes the credit of every row with the same login.
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sm01_login ON SM01_ACCOUNT (SM01_FORNITORE, SM01_USERNAME)"),
};

inline const QStringList CreateHistory = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS SMS01_INVII ("
                   " SMS01_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " SMS01_DATAREG DATE,"
                   " SMS01_ORAREG TIME,"
                   " SMS01_DATAINI DATE,"
                   " SMS01_ORAINI TIME,"
                   " SMS01_DATAEND DATE,"
                   " SMS01_ORAIEND TIME,"
                   " SMS01_SERVICESMS INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_TIPOSMS INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_NOMENUMERO INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_USERNAME VARCHAR(100),"
                   " SMS01_PASSWORD VARCHAR(100),"
                   " SMS01_SENDERNAME VARCHAR(11),"
                   " SMS01_SENDERNUM VARCHAR(50),"
                   " SMS01_ELABORATO INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_DAINVIARE INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_INVIATI INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_FALLITI INTEGER NOT NULL DEFAULT 0,"
                   " SMS01_RIMASTI INTEGER)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS SMS02_MESSAGGI ("
                   " SMS02_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " SMS02_ID_SMS01 INTEGER NOT NULL,"
                   " SMS02_DATAINV DATE,"
                   " SMS02_ORAINV TIME,"
                   " SMS02_DESTINATARIO VARCHAR(50),"
                   " SMS02_TESTOSMS TEXT,"
                   " SMS02_ELABORATO INTEGER NOT NULL DEFAULT 0,"
                   " SMS02_INVIATO INTEGER NOT NULL DEFAULT 0,"
                   " SMS02_RICEVUTO INTEGER NOT NULL DEFAULT 0,"
                   " SMS02_ERRORE INTEGER NOT NULL DEFAULT 0,"
                   " SMS02_ERRORE_DESC VARCHAR(255) NOT NULL DEFAULT '',"
                   " SMS02_STATO INTEGER NOT NULL DEFAULT 0)"),
    // A campaign's messages are read, counted and deleted by campaign; the
    // sender walks the unhandled ones in id order.
    QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_sms02_campaign ON SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_ELABORATO, SMS02_ID)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sms01_start ON SMS01_INVII (SMS01_DATAINI, SMS01_ORAINI)"),
};

// Columns added after the first files were made: (table, column, definition).
struct AddedColumn
{
    const char* table;
    const char* column;
    const char* definition;
};
// SMS02_STATO: 1 while the sender waits for the gateway's answer to the
// message, 2 when a sender stopped in that wait (its outcome is unknown),
// else 0. Windows read the table by position: the column stays last.
inline constexpr AddedColumn AddedHistoryColumns[] = {
    {"SMS02_MESSAGGI", "SMS02_STATO", "INTEGER NOT NULL DEFAULT 0"},
};

} // namespace SmsSchemaSql
