#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection of its own on a database file, for a run on a worker thread
// (Qt Sql connections belong to the thread that opened them). Closed and
// removed when the object goes.
class JobConnection
{
public:
    // Opens an existing file; throws platform::DatabaseError.
    explicit JobConnection(const QString& file);
    ~JobConnection();
    JobConnection(const JobConnection&) = delete;
    JobConnection& operator=(const JobConnection&) = delete;

    const QSqlDatabase& db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
