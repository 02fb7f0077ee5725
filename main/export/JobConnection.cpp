/*
 * Gives each object its own uniquely named connection on a file, opened when it is built and
 * closed when it goes.
 */
#include "main/export/JobConnection.h"

#include "platform/Database.h"

#include <QAtomicInteger>

namespace {
QAtomicInteger<quint64> g_serial;
}

JobConnection::JobConnection(const QString& file)
    : m_name(QStringLiteral("pm_export_job_%1").arg(g_serial.fetchAndAddRelaxed(1)))
{
    m_db = platform::Database::openExisting(file, m_name);
}

JobConnection::~JobConnection()
{
    // Drops this object's handle first, so no copy of the connection is still held when it is
    // closed.
    m_db = QSqlDatabase();
    platform::Database::close(m_name);
}
