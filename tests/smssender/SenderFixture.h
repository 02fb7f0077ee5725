#pragma once

#include "tests/fixtures/FakeScheduler.h"
#include "tests/fixtures/HttpFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The two SMS databases in the test's data folder, a fake gateway on
// 127.0.0.1 named in Servers.ini and helpers to register a campaign.
class SenderFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A campaign of gateway user "gw" / "gw-pass" with these numbers (texts
    // "Message N"); returns its number.
    qint64 addCampaign(const QStringList& numbers, int type = 0);
    // An account row of the same login.
    qint64 addAccount(const QString& username = QStringLiteral("gw"),
                      const QString& password = QStringLiteral("gw-pass"));
    qint64 count(const QString& sql, const QVariantList& values = {}) const;
    // The recipients the gateway was asked to send to, in order.
    QStringList requestedRecipients() const;
    void answerEverySend(const testsupport::HttpAnswer& answer);

    testsupport::HttpFixture gateway;
    testsupport::FakeScheduler scheduler;
    QString dataFolder;
    QSqlDatabase accounts;
    QSqlDatabase history;
};
