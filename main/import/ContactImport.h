#pragma once

#include "main/import/Contacts.h"
#include "main/import/ImportResult.h"
#include "main/import/ImportTarget.h"

#include <QObject>
#include <QSqlDatabase>

#include <atomic>
#include <functional>
#include <memory>

// The address-book imports: one recipient row per contact address into the
// target group. Distribution lists become subgroups of the target holding
// their members, and contacts with categories go into a subgroup named after
// the category text (upper case), made once per import.
namespace ContactImport {

struct Request
{
    int mode = 0; // ImportTypes::ModeAll / ModeOnlyNew
    ImportTarget target;
};

struct Group
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
};

using Progress = std::function<void(qint64 done, qint64 total)>;
// Imports what the source has loaded. *groups gets the subgroups made.
ImportResult run(const QSqlDatabase& db, const ContactSource& source, const Request& request,
                 const std::atomic_bool& stop, const Progress& progress = {}, QList<Group>* groups = nullptr);

// The columns every contact row writes, in order.
const QStringList& columns();

} // namespace ContactImport

// The same on a worker thread: reads the source there, then imports.
class ContactImportJob : public QObject
{
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<ContactSource>()>;
    ContactImportJob(const QString& listFile, SourceFactory source, const ContactImport::Request& request,
                     QObject* parent = nullptr);
    void run();
    void stop() { m_stop = true; }
    QList<ContactImport::Group> groups() const { return m_groups; }
    QStringList skipped() const { return m_skipped; }

signals:
    void progress(qint64 done, qint64 total);
    void finished(const ImportResult& result);

private:
    QString m_listFile;
    SourceFactory m_source;
    ContactImport::Request m_request;
    std::atomic_bool m_stop{false};
    QList<ContactImport::Group> m_groups;
    QStringList m_skipped;
};
