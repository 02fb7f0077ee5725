/*
 * Runs one duplicate removal on a JobConnection opened for the run: a set folder removes within
 * that folder, and nullopt removes over the whole list. Database and standard exceptions become
 * the outcome's error, and finished is emitted with the outcome before it is returned.
 */
#include "main/export/DuplicateRemovalJob.h"

#include "main/export/JobConnection.h"
#include "platform/Database.h"

DuplicateRemovalJob::DuplicateRemovalJob(QString listDatabase, QString field, std::optional<qint64> folder,
                                         QObject* parent)
    : QObject(parent), m_listDatabase(std::move(listDatabase)), m_field(std::move(field)), m_folder(folder)
{
}

DuplicateRemoval::Outcome DuplicateRemovalJob::run()
{
    DuplicateRemoval::Outcome out;
    out.ran = true;
    try {
        JobConnection conn(m_listDatabase);
        out.removed = m_folder ? DuplicateRemoval::removeInFolder(conn.db(), m_field, *m_folder)
                               : DuplicateRemoval::removeInDatabase(conn.db(), m_field);
    } catch (const platform::DatabaseError& e) {
        out.error = e.message();
    } catch (const std::exception& e) {
        out.error = QString::fromStdString(e.what());
    }
    emit finished(out);
    return out;
}
