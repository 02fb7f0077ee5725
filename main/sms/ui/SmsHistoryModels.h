#pragma once

#include <QSqlQueryModel>

// The campaign list of the history window over its query (rows fetched as
// the view needs them): codes shown as words, the counters coloured, empty
// ends shown empty. The columns keep the table's order.
class SmsCampaignModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The display text of a code column (service 11, type 12, sender kind 13).
    static QString word(int column, const QVariant& value);
};

// The messages of one campaign: dates in the user's short format.
class SmsMessageModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// A stored date ("YYYY-MM-DD") in the user's short format; other values as they are.
QVariant smsShownDate(const QVariant& stored);
