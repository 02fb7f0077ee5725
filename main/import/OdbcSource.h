#pragma once

#include "main/import/RowSource.h"
#include "main/import/SourceObjects.h"

#include <QSqlDatabase>

// A table or view reached through ODBC (SQL Server through FreeTDS) as a row
// source. Every object opens a connection of its own on the thread that uses
// it and closes it when it goes.
class OdbcSource : public RowSource
{
public:
    OdbcSource(const QString& connection, const QString& table);
    ~OdbcSource() override;

    // Tables and views in name order, each numbered in that order.
    static bool listObjects(const QString& connection, QList<SourceObject>* objects, QString* error);
    // The columns of a table or view, without reading its rows.
    static bool listColumns(const QString& connection, const QString& table, QStringList* columns, QString* error);

    bool open(QString* error) override;
    QStringList columns() const override { return m_columns; }
    Next next(QStringList* values) override;
    qint64 rowNumber() const override { return m_row; }
    bool textRule() const override { return false; }
    qint64 progressTotal() const override { return m_total; }
    qint64 progressDone() const override { return m_row; }
    QString error() const override { return m_error; }

    // Whether Qt's ODBC driver is there.
    static bool driverAvailable();

private:
    QString m_connectionText;
    QString m_table;
    QString m_name;
    QSqlDatabase m_db;
    struct Query;
    Query* m_query = nullptr;
    QStringList m_columns;
    qint64 m_row = 0;
    qint64 m_total = 0;
    QString m_error;
};

// The connection text of the SQL Server panel.
namespace SqlServerConnection {

// The ODBC driver name registered by FreeTDS.
inline const QString Driver = QStringLiteral("FreeTDS");

// A value in ODBC braces: "{" + value + "}", a "}" inside doubled, so that
// ";" and "=" in it stay part of the value.
QString quote(const QString& value);

// auth 1: SQL Server login with user and password; anything else: integrated
// (Kerberos) login.
QString build(const QString& server, int auth, const QString& user, const QString& password, const QString& database);

// Whether an integrated login can work here: a Kerberos credential cache of
// the user must exist. *why says what is missing.
bool integratedLoginAvailable(QString* why);

} // namespace SqlServerConnection
