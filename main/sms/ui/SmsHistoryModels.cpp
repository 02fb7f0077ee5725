/*
 * Display models for the SMS history: campaign and message query models that reformat stored ISO
 * dates, turn coded campaign columns into words, and set alignment and colours by column position.
 * They therefore depend on the column order of the queries they show.
 */
#include "main/sms/ui/SmsHistoryModels.h"

#include "main/sms/SmsGateway.h"

#include <QColor>
#include <QDate>
#include <QLocale>

// Only the first ten characters are parsed as an ISO date, which is shown in the default locale's
// short format. A value that is not a date, including a null, is returned unchanged.
QVariant smsShownDate(const QVariant& stored)
{
    const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(QLocale().toString(d, QLocale::ShortFormat)) : stored;
}

QVariant SmsMessageModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == 2)
        return smsShownDate(QSqlQueryModel::data(index, role));
    // Every column except 4, 5 and 10 is centred; those three keep the base model's alignment.
    if (role == Qt::TextAlignmentRole && index.column() != 4 && index.column() != 5 && index.column() != 10)
        return int(Qt::AlignCenter);
    return QSqlQueryModel::data(index, role);
}

QString SmsCampaignModel::word(int column, const QVariant& value)
{
    bool numeric = false;
    // The value goes through its string form, so a numeric string counts as a code, while a null
    // or text value is shown as it stands.
    const int code = value.toString().toInt(&numeric);
    if (!numeric)
        return value.toString();
    switch (column) {
    // Only service 0 gets a name here; other service codes are shown as numbers.
    case 7:
        if (code == 0)
            return SmsGateway::serviceName(0);
        break;
    case 8:
        if (code == 0)
            return QStringLiteral("Classic");
        if (code == 1)
            return QStringLiteral("Basic");
        break;
    case 9:
        if (code == 0)
            return QStringLiteral("Nome");
        if (code == 1)
            return QStringLiteral("Numero");
        break;
    default:
        break;
    }
    return value.toString();
}

QVariant SmsCampaignModel::data(const QModelIndex& index, int role) const
{
    const int column = index.column();
    // Columns 7 to 9 are translated only for DisplayRole, so other roles still see the stored
    // code.
    if (role == Qt::DisplayRole && column >= 7 && column <= 9)
        return word(column, QSqlQueryModel::data(index, role));
    if (role == Qt::DisplayRole && (column == 1 || column == 3 || column == 5))
        return smsShownDate(QSqlQueryModel::data(index, role));
    if (role == Qt::BackgroundRole && ((column >= 15 && column <= 18) || (column >= 7 && column <= 10)))
        return QColor(245, 245, 245);
    if (role == Qt::ForegroundRole) {
        if (column == 16)
            return QColor(0, 128, 0);
        if (column == 17)
            return QColor(192, 0, 0);
        if (column == 18)
            return QColor(128, 128, 0);
    }
    // Every alignment request is answered here, so the base model's alignment is never used for
    // campaign columns.
    if (role == Qt::TextAlignmentRole) {
        if (column >= 15 && column <= 18)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column >= 3 && column <= 6)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QSqlQueryModel::data(index, role);
}
