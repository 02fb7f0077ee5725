#include "main/import/MappedImport.h"

#include "main/export/JobConnection.h"
#include "main/import/ImportTypes.h"
#include "main/import/RecipientWriter.h"
#include "main/import/ValueRules.h"
#include "platform/Database.h"

namespace MappedImport {

Refusal check(const Request& request)
{
    bool any = false;
    bool email = false;
    for (const Link& l : request.links) {
        if (!ImportTypes::isDestinationColumn(l.field))
            continue;
        any = true;
        email = email || l.field == QLatin1String("email");
    }
    if (!any)
        return Refusal::NoLink;
    if (request.mode != ImportTypes::ModeAll && request.mode != ImportTypes::ModeOnlyNew)
        return Refusal::BadMode;
    if (request.mode == ImportTypes::ModeOnlyNew && !email)
        return Refusal::NoEmailLink;
    return Refusal::None;
}

ImportResult run(const QSqlDatabase& db, const Request& request, const std::atomic_bool& stop, const Progress& progress)
{
    ImportResult result;
    auto fail = [&result](const QString& error) {
        result.status = ImportResult::Status::Failed;
        result.error = error;
        return result;
    };
    if (check(request) != Refusal::None)
        return fail(QStringLiteral("No source field is linked to a recipient field."));

    // The source first: one that cannot be opened leaves no group behind.
    std::unique_ptr<RowSource> source = request.source.create();
    QString error;
    if (!source || !source->open(&error))
        return fail(error.isEmpty() ? QStringLiteral("The source cannot be opened.") : error);

    // Each written column once, with the source column that fills it.
    struct Column
    {
        QString name;
        int sourceColumn;
        int width;
    };
    QList<Column> columns;
    int emailColumn = -1;
    const QStringList sourceColumns = source->columns();
    for (const Link& l : request.links) {
        if (!ImportTypes::isDestinationColumn(l.field))
            continue;
        bool taken = false;
        for (const Column& c : columns)
            taken = taken || c.name == l.field;
        if (taken)
            continue;
        int index = l.position;
        if (!source->textRule()) {
            index = int(sourceColumns.indexOf(l.sourceName));
            if (index < 0)
                return fail(QStringLiteral("The source has no column \"%1\" any more.").arg(l.sourceName));
        }
        if (l.field == QLatin1String("email"))
            emailColumn = int(columns.size());
        columns.append({l.field, index, ImportTypes::columnWidth(l.field)});
    }
    QStringList names;
    for (const Column& c : columns)
        names << c.name;

    const qint64 group = request.target.resolve(db, &error);
    if (group < 0)
        return fail(error);
    result.groupId = group;
    result.groupCreated = request.target.newGroup;

    RecipientWriter writer(db, names);
    if (!writer.prepare(&error))
        return fail(error);

    const bool textRule = source->textRule();
    const bool onlyNew = request.mode == ImportTypes::ModeOnlyNew;
    const int minFields = textRule ? request.sourceFieldCount : 0;
    QStringList row;
    QStringList values;
    values.reserve(columns.size());
    // Progress every 1,024 rows read.
    auto report = [&] {
        if (progress)
            progress(source->progressDone(), source->progressTotal());
    };
    report();

    for (;;) {
        if (stop.load(std::memory_order_relaxed)) {
            result.status = ImportResult::Status::Stopped;
            break;
        }
        const RowSource::Next n = source->next(&row);
        if (n == RowSource::Next::End)
            break;
        if (n == RowSource::Next::Error) {
            writer.commit(&error);
            result.inserted = writer.committed();
            return fail(source->error());
        }
        if (n == RowSource::Next::BadRow) {
            ++result.read;
            result.addFailed(source->rowNumber());
            continue;
        }
        if (textRule && row.isEmpty())
            continue; // an empty line is no row
        ++result.read;
        if (row.size() < minFields) {
            result.addFailed(source->rowNumber());
            continue;
        }
        values.clear();
        for (const Column& c : columns)
            values.append(ValueRules::prepare(row.value(c.sourceColumn), c.name, c.width, textRule));
        if (onlyNew) {
            QString lookupError;
            const bool present = writer.exists(values.at(emailColumn), &lookupError);
            if (!lookupError.isEmpty()) {
                writer.commit(&error);
                result.inserted = writer.committed();
                return fail(lookupError);
            }
            if (present) {
                ++result.existing;
                continue;
            }
        }
        switch (writer.insert(group, values, &error)) {
        case RecipientWriter::Write::Ok:
            break;
        case RecipientWriter::Write::RowFailed:
            result.addFailed(source->rowNumber());
            break;
        case RecipientWriter::Write::Fatal:
            result.inserted = writer.committed();
            return fail(error);
        }
        if ((result.read & 0x3FF) == 0)
            report();
    }
    if (!writer.commit(&error)) {
        result.inserted = writer.committed();
        return fail(error);
    }
    writer.checkpoint();
    result.inserted = writer.committed();
    report();
    return result;
}

} // namespace MappedImport

MappedImportJob::MappedImportJob(const QString& listFile, const MappedImport::Request& request, QObject* parent)
    : QObject(parent), m_listFile(listFile), m_request(request)
{
}

void MappedImportJob::run()
{
    ImportResult result;
    try {
        JobConnection connection(m_listFile);
        result = MappedImport::run(connection.db(), m_request, m_stop,
                                   [this](qint64 done, qint64 total) { emit progress(done, total); });
    } catch (const platform::DatabaseError& e) {
        result.status = ImportResult::Status::Failed;
        result.error = e.text();
    }
    emit finished(result);
}
