#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

// A list database, an SMS account database and an SMS history database in
// the test's scratch folder, open as "list", "accsms" and "historysms".
class SmsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One recipient row; values by column name. Returns its id.
    qint64 addRecipient(qint64 group, const QString& cell, const QVariantMap& values = {}, bool selected = true);
    qint64 count(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) const;
    QString scratch(const QString& name) const;

    QSqlDatabase list;
    QSqlDatabase accounts;
    QSqlDatabase history;
};
