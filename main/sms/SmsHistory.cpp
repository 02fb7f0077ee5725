/*
 * Lists and deletes campaigns of the history database and keeps the scheduler in step. Tasks are
 * removed through SmsLaunch before any rows go, and isToCome decides which campaigns get their
 * tasks removed in deleteAll.
 */
#include "main/sms/SmsHistory.h"

#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsTexts.h"
#include "platform/Database.h"

#include <QSqlQuery>

using platform::Database;

const QString SmsHistory::CampaignsSql =
    QStringLiteral("SELECT * FROM SMS01_INVII ORDER BY SMS01_DATAINI DESC, SMS01_ORAINI DESC, SMS01_ID DESC");
const QString SmsHistory::MessagesSql =
    QStringLiteral("SELECT * FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ? ORDER BY SMS02_ID");

namespace {

const QString DeleteMessages = QStringLiteral("DELETE FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?");
const QString DeleteCampaign = QStringLiteral("DELETE FROM SMS01_INVII WHERE SMS01_ID = ?");
const QString Starts = QStringLiteral("SELECT SMS01_ID, SMS01_DATAINI, SMS01_ORAINI FROM SMS01_INVII"
                                      " ORDER BY SMS01_DATAINI DESC, SMS01_ORAINI DESC, SMS01_ID DESC");

} // namespace

SmsHistory::SmsHistory(QSqlDatabase db) : m_db(std::move(db)) {}

bool SmsHistory::isToCome(const QVariant& startDate, const QVariant& startTime, const QDateTime& now)
{
    if (startDate.isNull())
        return false;
    // Only the first 10 characters are read as an ISO date, so a value that carries a time after
    // the date still parses. An unreadable date counts as not to come.
    const QDate date = QDate::fromString(startDate.toString().left(10), Qt::ISODate);
    if (!date.isValid())
        return false;
    if (date != now.date())
        return date > now.date();
    // The time is tried as HH:mm:ss, then HH:mm, then taken as midnight. Example: a start at
    // 10:30:59 with now 10:30:05 gives 630 against 630, so the campaign is not to come.
    QTime time = startTime.isNull() ? QTime(0, 0) : QTime::fromString(startTime.toString(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(startTime.toString(), QStringLiteral("HH:mm"));
    if (!time.isValid())
        time = QTime(0, 0);
    const int startMinute = time.hour() * 60 + time.minute();
    const int nowMinute = now.time().hour() * 60 + now.time().minute();
    return startMinute > nowMinute;
}

bool SmsHistory::deleteCampaign(qint64 id, SmsLaunch& launch, QString* error)
{
    QString why;
    // The task goes first; if its removal fails, the method returns before any row is touched.
    if (!launch.removeTask(id, &why)) {
        *error = SmsTexts::text("TaskRemovalFailed").arg(SmsLaunch::taskName(id), why);
        return false;
    }
    platform::Transaction tx(m_db);
    Database::exec(m_db, DeleteMessages, {id});
    Database::exec(m_db, DeleteCampaign, {id});
    tx.commit();
    return true;
}

QStringList SmsHistory::deleteAll(SmsLaunch& launch, const QDateTime& now)
{
    QStringList failures;
    QList<qint64> toCome;
    {
        QSqlQuery q = Database::exec(m_db, Starts);
        while (q.next())
            if (isToCome(q.value(1), q.value(2), now))
                toCome << q.value(0).toLongLong();
    }
    for (qint64 id : toCome) {
        QString why;
        bool removed = false;
        // Only campaigns still to come get their task removed, each up to Attempts times; why
        // keeps the reason from the last try.
        for (int attempt = 0; attempt < Attempts && !removed; ++attempt)
            removed = launch.removeTask(id, &why);
        if (!removed)
            failures << SmsTexts::text("TaskRemovalFailed").arg(SmsLaunch::taskName(id), why);
    }
    // The rows are deleted whatever the task failures, messages before campaigns.
    platform::Transaction tx(m_db);
    Database::exec(m_db, QStringLiteral("DELETE FROM SMS02_MESSAGGI"));
    Database::exec(m_db, QStringLiteral("DELETE FROM SMS01_INVII"));
    tx.commit();
    return failures;
}
