/*
 * Writes the distribution lists and contacts that a ContactSource has loaded into a recipient
 * list, in two passes. Lists go first, each becoming a subgroup of the target; contacts follow,
 * grouped by category. run resolves the target group, prepares a RecipientWriter and sends every
 * address through one write helper, which applies the only-new test and counts refused rows.
 * Making a group commits the pending rows first. A fatal error rolls back what is uncommitted and
 * reports the rows committed so far. ContactImportJob wraps this for a worker thread: it builds
 * and loads the source, opens its own connection, relays progress and adds the source's skipped
 * entries to the failed count.
 */
#include "main/import/ContactImport.h"

#include "main/export/JobConnection.h"
#include "main/groups/GroupCommands.h"
#include "main/import/ImportTypes.h"
#include "main/import/MappedImport.h"
#include "main/import/RecipientWriter.h"
#include "main/import/ValueRules.h"
#include "platform/Database.h"

#include <QHash>

namespace ContactImport {

const QStringList& columns()
{
    static const QStringList c{
        QStringLiteral("sel"),    QStringLiteral("email"),  QStringLiteral("rgs"),    QStringLiteral("nom"),
        QStringLiteral("piva"),   QStringLiteral("ind"),    QStringLiteral("cap"),    QStringLiteral("loc"),
        QStringLiteral("prov"),   QStringLiteral("tel"),    QStringLiteral("fax"),    QStringLiteral("campo1"),
        QStringLiteral("campo2"), QStringLiteral("campo3"), QStringLiteral("campo4"), QStringLiteral("campo5"),
        QStringLiteral("campo6"), QStringLiteral("campo7"), QStringLiteral("campo8"), QStringLiteral("campo9"),
        QStringLiteral("codfis"), QStringLiteral("cell"),
    };
    return c;
}

namespace {

// A row's values in column order: the e-mail at 1, "sel" 0, the rest from
// the contact's values, each trimmed and cut to its column.
QStringList rowValues(const QHash<QString, QString>& values, const QString& email)
{
    QStringList out;
    for (const QString& c : columns()) {
        // Every other column gets the contact's value, empty when the contact has none, passed
        // through contactValue with that column's width.
        if (c == QLatin1String("sel"))
            out << QStringLiteral("0");
        else if (c == QLatin1String("email"))
            out << email;
        else
            out << ValueRules::contactValue(values.value(c), ImportTypes::columnWidth(c));
    }
    return out;
}

} // namespace

ImportResult run(const QSqlDatabase& db, const ContactSource& source, const Request& request,
                 const std::atomic_bool& stop, const Progress& progress, QList<Group>* groups)
{
    ImportResult result;
    QString error;
    // Sets the failed status and returns a copy of the result, so callers can write "return
    // fail(...)".
    auto fail = [&](const QString& text) {
        result.status = ImportResult::Status::Failed;
        result.error = text;
        return result;
    };
    // Checked before anything is written.
    if (request.mode != ImportTypes::ModeAll && request.mode != ImportTypes::ModeOnlyNew)
        return fail(QStringLiteral("Unknown import mode."));
    // A negative id means failure, and error holds the reason.
    const qint64 target = request.target.resolve(db, &error);
    if (target < 0)
        return fail(error);
    result.groupId = target;
    result.groupCreated = request.target.newGroup;

    RecipientWriter writer(db, columns());
    if (!writer.prepare(&error))
        return fail(error);
    const bool onlyNew = request.mode == ImportTypes::ModeOnlyNew;
    const int emailWidth = ImportTypes::columnWidth(QStringLiteral("email"));

    // A subgroup of the target; the rows so far are committed first, since
    // the group is stored in a transaction of its own.
    auto makeGroup = [&](const QString& name, qint64* id) -> bool {
        if (!writer.commit(&error))
            return false;
        try {
            *id = GroupCommands::createGroup(db, name, target);
        } catch (const platform::DatabaseError& e) {
            error = e.text();
            return false;
        }
        // A non-positive id also counts as a failure, even though no exception was thrown.
        if (*id <= 0) {
            error = QStringLiteral("The group \"%1\" cannot be created.").arg(name);
            return false;
        }
        // The recorded name is the cleaned one, with the target as parent.
        if (groups)
            groups->append({*id, target, GroupCommands::cleanName(name)});
        return true;
    };
    // One address into a group, after the test of the mode.
    auto write = [&](qint64 group, const QHash<QString, QString>& values, const QString& address) -> bool {
        // The address is cut to the e-mail column's width before the lookup, so the test and the
        // insert see the same text.
        const QString email = ValueRules::contactValue(address, emailWidth);
        if (onlyNew) {
            QString lookupError;
            // A lookup error stops the import. An address that already exists is counted and
            // skipped, not written.
            const bool present = writer.exists(email, &lookupError);
            if (!lookupError.isEmpty()) {
                error = lookupError;
                return false;
            }
            if (present) {
                ++result.existing;
                return true;
            }
        }
        switch (writer.insert(group, rowValues(values, email), &error)) {
        case RecipientWriter::Write::Ok:
            return true;
        // A row the database refuses is recorded by the number of entries read so far, and the
        // import goes on; only Fatal stops it. Example: a refused address of the second contact
        // after one list is recorded as 3.
        case RecipientWriter::Write::RowFailed:
            result.addFailed(result.read);
            return true;
        case RecipientWriter::Write::Fatal:
            break;
        }
        return false;
    };
    // Drops the uncommitted rows. inserted then counts only rows already committed, such as those
    // committed before a subgroup was made.
    auto finishFailed = [&]() {
        writer.rollback();
        result.inserted = writer.committed();
        return fail(error);
    };

    const QList<DistributionList> lists = source.lists();
    const QList<Contact> contacts = source.contacts();
    // Progress counts entries (lists and contacts), not addresses.
    const qint64 total = lists.size() + contacts.size();
    qint64 done = 0;
    if (progress)
        progress(0, total);

    for (const DistributionList& list : lists) {
        // Stop is checked only between entries, so an entry's addresses are either all attempted
        // or not started.
        if (stop.load()) {
            result.status = ImportResult::Status::Stopped;
            break;
        }
        // read counts an entry even if writing it later fails.
        ++result.read;
        qint64 group = target;
        // A list without a name keeps its members in the target group.
        if (!GroupCommands::cleanName(list.name).isEmpty() && !makeGroup(list.name, &group))
            return finishFailed();
        for (const DistributionList::Member& m : list.members) {
            QHash<QString, QString> values;
            values.insert(QStringLiteral("nom"), m.name);
            if (!write(group, values, m.address))
                return finishFailed();
        }
        if (progress)
            progress(++done, total);
    }

    // Maps category text to its subgroup, so each category is made once per run. Keys are trimmed
    // and upper-cased, so "Work" and " work " share one group.
    QHash<QString, qint64> categoryGroups;
    // A stop during the lists skips the contacts pass.
    if (!result.stopped()) {
        for (const Contact& contact : contacts) {
            if (stop.load()) {
                result.status = ImportResult::Status::Stopped;
                break;
            }
            ++result.read;
            qint64 group = target;
            const QString key = contact.categories.trimmed().toUpper();
            if (!key.isEmpty()) {
                auto it = categoryGroups.constFind(key);
                if (it != categoryGroups.constEnd()) {
                    group = it.value();
                } else {
                    if (!makeGroup(key, &group))
                        return finishFailed();
                    categoryGroups.insert(key, group);
                }
            }
            // A contact with no address still writes one row with an empty address. Only the first
            // three addresses are used, and the second and third are dropped when blank.
            const QStringList emails = contact.emails.isEmpty() ? QStringList{QString()} : contact.emails;
            for (qsizetype i = 0; i < emails.size() && i < 3; ++i) {
                if (i > 0 && emails.at(i).trimmed().isEmpty())
                    continue;
                if (!write(group, contact.values, emails.at(i)))
                    return finishFailed();
            }
            if (progress)
                progress(++done, total);
        }
    }
    // Also reached after a stop, so the rows written before the stop are kept.
    if (!writer.commit(&error))
        return finishFailed();
    result.inserted = writer.committed();
    return result;
}

} // namespace ContactImport

ContactImportJob::ContactImportJob(const QString& listFile, SourceFactory source, const ContactImport::Request& request,
                                   QObject* parent)
    : QObject(parent), m_listFile(listFile), m_source(std::move(source)), m_request(request)
{
}

void ContactImportJob::run()
{
    ImportResult result;
    try {
        // The source is built and loaded on whichever thread calls run.
        std::unique_ptr<ContactSource> source = m_source();
        QString error;
        if (!source || !source->load(&error)) {
            result.status = ImportResult::Status::Failed;
            result.error = error;
        } else {
            m_skipped = source->skipped();
            // The import runs on a connection opened here for m_listFile.
            JobConnection connection(m_listFile);
            result = ContactImport::run(
                connection.db(), *source, m_request, m_stop,
                [this](qint64 done, qint64 total) { emit progress(done, total); }, &m_groups);
            // Entries the source skipped while loading count as failed, on top of the rows the
            // import itself refused.
            result.failed += m_skipped.size();
        }
    } catch (const platform::DatabaseError& e) {
        result.status = ImportResult::Status::Failed;
        result.error = e.text();
    }
    emit finished(result);
}
