/*
 * Reads a table or view through Qt's ODBC driver as rows of text, and builds the SQL Server
 * connection text used with FreeTDS. Each source object gets its own named connection from
 * nextName; open counts the rows for progress, then runs a forward-only SELECT *, and next turns
 * each row's values into text through text(). listObjects and listColumns open a short-lived
 * connection of their own and close it before returning. integratedLoginAvailable checks for a
 * Kerberos credential cache before an integrated login is tried.
 */
#include "main/import/OdbcSource.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <unistd.h>

namespace {

// Numbers the connection names so no two connections of this process share one.
QAtomicInteger<int> g_serial;

QString nextName()
{
    return QStringLiteral("pm_import_odbc_%1").arg(g_serial.fetchAndAddRelaxed(1));
}

bool openDb(const QString& name, const QString& connection, QSqlDatabase* db, QString* error)
{
    *db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    if (!db->isValid()) {
        *error = QStringLiteral("The ODBC driver of Qt is not installed.");
        return false;
    }
    db->setDatabaseName(connection);
    // Login may take up to 15 seconds and a connection wait up to 30 before open or a query fails.
    db->setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=30"));
    if (!db->open()) {
        *error = db->lastError().text();
        return false;
    }
    return true;
}

void closeDb(const QString& name, QSqlDatabase* db)
{
    if (db->isOpen())
        db->close();
    *db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QString text(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits keep stored doubles short: 0.1 gives "0.1" instead of a
        // 17-digit form, and 3.0 gives "3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at midnight is written as its ISO date alone; any other time adds the hour to
        // the seconds.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

} // namespace

struct OdbcSource::Query
{
    QSqlQuery q;
};

OdbcSource::OdbcSource(const QString& connection, const QString& table)
    : m_connectionText(connection), m_table(table), m_name(nextName())
{
}

OdbcSource::~OdbcSource()
{
    delete m_query;
    m_query = nullptr;
    closeDb(m_name, &m_db);
}

bool OdbcSource::driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"));
}

bool OdbcSource::listObjects(const QString& connection, QList<SourceObject>* objects, QString* error)
{
    objects->clear();
    const QString name = nextName();
    QSqlDatabase db;
    bool ok = openDb(name, connection, &db, error);
    if (ok) {
        struct Item
        {
            QString name;
            SourceObject::Kind kind;
        };
        QList<Item> items;
        for (const QString& t : db.tables(QSql::Tables))
            items.append({t, SourceObject::Kind::Table});
        for (const QString& v : db.tables(QSql::Views))
            items.append({v, SourceObject::Kind::View});
        // A stable sort keeps a table before a view whose name differs only in case, since tables
        // are appended first.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
        qint64 n = 0;
        for (const Item& i : items) {
            // Numbering starts at 1 and follows the sorted order, not the driver's order.
            ++n;
            objects->append({i.kind, i.name, SourceObjects::otherKey(n, i.name)});
        }
    }
    closeDb(name, &db);
    return ok;
}

bool OdbcSource::listColumns(const QString& connection, const QString& table, QStringList* columns, QString* error)
{
    columns->clear();
    const QString name = nextName();
    QSqlDatabase db;
    bool ok = openDb(name, connection, &db, error);
    if (ok) {
        const QSqlRecord rec = db.record(table);
        for (int i = 0; i < rec.count(); ++i)
            *columns << rec.fieldName(i);
        // An empty record, as for a name the server does not know, counts as a failure.
        if (columns->isEmpty()) {
            *error = QStringLiteral("%1: the table has no columns that can be read").arg(table);
            ok = false;
        }
    }
    closeDb(name, &db);
    return ok;
}

bool OdbcSource::open(QString* error)
{
    if (!openDb(m_name, m_connectionText, &m_db, error))
        return false;
    // The driver escapes the name so spaces or reserved words in it still form a valid statement.
    const QString table = m_db.driver()->escapeIdentifier(m_table, QSqlDriver::TableName);
    {
        QSqlQuery count(m_db);
        // If the count fails, m_total stays 0 and the rows are still read.
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && count.next())
            m_total = count.value(0).toLongLong();
    }
    m_query = new Query{QSqlQuery(m_db)};
    m_query->q.setForwardOnly(true);
    if (!m_query->q.exec(QStringLiteral("SELECT * FROM ") + table)) {
        *error = QStringLiteral("%1: %2").arg(m_table, m_query->q.lastError().text());
        // The query object stays allocated on failure; the destructor deletes it.
        return false;
    }
    const QSqlRecord rec = m_query->q.record();
    m_columns.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_columns << rec.fieldName(i);
    m_row = 0;
    return true;
}

RowSource::Next OdbcSource::next(QStringList* values)
{
    values->clear();
    // Called before a successful open, next reports an error rather than an end.
    if (!m_query)
        return Next::Error;
    if (!m_query->q.next()) {
        // A false next() means either the end or a failure; only an error actually set counts as a
        // failure.
        if (m_query->q.lastError().isValid() && m_query->q.lastError().type() != QSqlError::NoError) {
            m_error = m_query->q.lastError().text();
            return Next::Error;
        }
        return Next::End;
    }
    ++m_row;
    for (int i = 0; i < m_columns.size(); ++i)
        values->append(text(m_query->q.value(i)));
    return Next::Row;
}

namespace SqlServerConnection {

QString quote(const QString& value)
{
    // Example: "a}b;c" becomes "{a}}b;c}".
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString build(const QString& server, int auth, const QString& user, const QString& password, const QString& database)
{
    QString text = QStringLiteral("DRIVER=") + quote(Driver) + QStringLiteral(";SERVER=") + quote(server) +
                   QStringLiteral(";DATABASE=") + quote(database) + QLatin1Char(';');
    // Example: auth 1 gives "DRIVER={FreeTDS};SERVER={s};DATABASE={d};UID={u};PWD={p};"; auth 0 or
    // 2 ends with "Trusted_Connection=Yes;" instead.
    if (auth == 1)
        text += QStringLiteral("UID=") + quote(user) + QStringLiteral(";PWD=") + quote(password) + QLatin1Char(';');
    else
        text += QStringLiteral("Trusted_Connection=Yes;");
    return text;
}

bool integratedLoginAvailable(QString* why)
{
    QString cache = qEnvironmentVariable("KRB5CCNAME");
    if (cache.startsWith(QLatin1String("FILE:")))
        cache = cache.mid(5);
    // Without the variable, the usual default file is checked, for user id 1000
    // "/tmp/krb5cc_1000".
    if (cache.isEmpty())
        cache = QStringLiteral("/tmp/krb5cc_%1").arg(::getuid());
    // A cache of another kind, such as "KEYRING:…", keeps its colon; it is not checked and counts
    // as available.
    const bool fileCache = !cache.contains(QLatin1Char(':'));
    if (!fileCache || QFileInfo::exists(cache))
        return true;
    if (why)
        *why = QStringLiteral("Windows authentication needs a Kerberos ticket on this computer (kinit), and "
                              "none was found. Choose SQL Server authentication with a user name and a password.");
    return false;
}

} // namespace SqlServerConnection
