#pragma once

#include <QString>

// SQL of the SMS account database. Every outside value is a bound parameter.
namespace SmsAccountsSql {

// Rows in the database's own order, every column in table order.
inline const QString SelectAll = QStringLiteral("SELECT * FROM SM01_ACCOUNT ORDER BY SM01_ID");
inline const QString SelectOne = QStringLiteral("SELECT * FROM SM01_ACCOUNT WHERE SM01_ID = ?");
inline const QString Insert = QStringLiteral(
    "INSERT INTO SM01_ACCOUNT (SM01_FORNITORE, SM01_USERNAME, SM01_PASSWORD, SM01_DEFAULT_NUM, SM01_DEFAULT_LBL,"
    " SM01_CREDITO_VAL, SM01_CREDITO_BASIC, SM01_CREDITO_CLASSIC) VALUES (0, ?, ?, ?, ?, 0, 0, 0)");
inline const QString SetUsername = QStringLiteral("UPDATE SM01_ACCOUNT SET SM01_USERNAME = ? WHERE SM01_ID = ?");
inline const QString Update = QStringLiteral(
    "UPDATE SM01_ACCOUNT SET SM01_FORNITORE = ?, SM01_USERNAME = ?, SM01_PASSWORD = ?, SM01_DEFAULT_NUM = ?,"
    " SM01_DEFAULT_LBL = ? WHERE SM01_ID = ?");
inline const QString SetCredit = QStringLiteral(
    "UPDATE SM01_ACCOUNT SET SM01_CREDITO_VAL = ?, SM01_CREDITO_BASIC = ?, SM01_CREDITO_CLASSIC = ? WHERE SM01_ID = ?");
inline const QString Delete = QStringLiteral("DELETE FROM SM01_ACCOUNT WHERE SM01_ID = ?");
// The rows of one login (the password is compared after unsealing).
inline const QString SameLogin =
    QStringLiteral("SELECT SM01_ID, SM01_PASSWORD FROM SM01_ACCOUNT WHERE SM01_FORNITORE = ? AND SM01_USERNAME = ?");

inline const QString SelectAuth =
    QStringLiteral("SELECT SM00_USERNAME, SM00_PASSWORD FROM SM00_AUTH WHERE SM00_CODE = 1");
inline const QString InsertAuth =
    QStringLiteral("INSERT INTO SM00_AUTH (SM00_CODE, SM00_USERNAME, SM00_PASSWORD) VALUES (1, ?, ?)");
inline const QString UpdateAuth =
    QStringLiteral("UPDATE SM00_AUTH SET SM00_USERNAME = ?, SM00_PASSWORD = ? WHERE SM00_CODE = 1");

} // namespace SmsAccountsSql
