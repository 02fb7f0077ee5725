/*
 * Checks SmsHistory::isToCome against a fixed clock: a campaign counts as to come only when its
 * start falls at or after the minute following now, and a campaign with no date never does.
 */
#include "main/sms/SmsHistory.h"

#include <gtest/gtest.h>

TEST(SmsHistory, ACampaignIsToComeFromTheNextClockMinute)
{
    // Now is one second before 10:31, so 10:31:00 is the first start that counts; with no time, a
    // start on the same day is not to come but one on the next day is.
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 30, 59));
    struct Case
    {
        QVariant date;
        QVariant time;
        bool toCome;
    } cases[] = {
        {QStringLiteral("2026-03-10"), QStringLiteral("10:31:00"), true},
        {QStringLiteral("2026-03-10"), QStringLiteral("10:30:30"), false},
        {QStringLiteral("2026-03-10"), QStringLiteral("09:00:00"), false},
        {QStringLiteral("2026-03-11"), QStringLiteral("00:00:00"), true},
        {QStringLiteral("2026-03-11"), QVariant(), true},
        {QStringLiteral("2026-03-10"), QVariant(), false},
        {QVariant(), QStringLiteral("23:00:00"), false},
        {QStringLiteral("2026-03-09"), QStringLiteral("23:59:00"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmsHistory::isToCome(c.date, c.time, now), c.toCome)
            << c.date.toString().toStdString() << " " << c.time.toString().toStdString();
}
