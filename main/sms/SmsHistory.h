#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class SmsLaunch;

// The campaigns of the SMS history database as the history window lists
// and deletes them.
class SmsHistory
{
public:
    // Latest planned or actual start first, every column in table order.
    static const QString CampaignsSql;
    // The messages of one campaign ("?" = its number), every column in table order.
    static const QString MessagesSql;

    explicit SmsHistory(QSqlDatabase db);

    // A campaign is still to come when its start lies in a later clock
    // minute than now (seconds ignored on both sides). No start date: not
    // to come; no start time: midnight.
    static bool isToCome(const QVariant& startDate, const QVariant& startTime, const QDateTime& now);

    // Removes the campaign's task (whatever its state), then its messages and
    // its row in one transaction. False with the reason when the task could
    // not be removed (nothing is then deleted).
    bool deleteCampaign(qint64 id, SmsLaunch& launch, QString* error);

    // Removes the tasks of every campaign still to come (each tried at most
    // Attempts times), then empties both tables in one transaction. The
    // campaigns whose task stayed are named in the returned lines; the rows
    // go all the same.
    static constexpr int Attempts = 3;
    QStringList deleteAll(SmsLaunch& launch, const QDateTime& now);

private:
    QSqlDatabase m_db;
};
