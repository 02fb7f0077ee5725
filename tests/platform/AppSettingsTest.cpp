#include "platform/AppSettings.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::AppSettings;

TEST(AppSettings, LivesInTheSettingsFolder)
{
    EXPECT_EQ(AppSettings::filePath(), platform::Paths::settingsFolder() + QStringLiteral("Postmire.ini"));
}

TEST(AppSettings, MissingKeyGivesTheDefault)
{
    EXPECT_EQ(AppSettings::value(QStringLiteral("Crypto/Offset"), 17).toInt(), 17);
    EXPECT_FALSE(AppSettings::value(QStringLiteral("Crypto/Offset")).isValid());
    EXPECT_FALSE(AppSettings::contains(QStringLiteral("Crypto/Offset")));
}

TEST(AppSettings, StoredValueWinsOverTheDefaultAndIsWrittenToTheFile)
{
    AppSettings::setValue(QStringLiteral("Crypto/Key"), QStringLiteral("chiave è"));
    EXPECT_EQ(AppSettings::value(QStringLiteral("Crypto/Key"), QStringLiteral("old")).toString(),
              QStringLiteral("chiave è"));
    QFile file(AppSettings::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Crypto]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Key=")) << text.toStdString();
}

TEST(AppSettings, RemoveBringsTheDefaultBack)
{
    AppSettings::setValue(QStringLiteral("Log/Offset"), 3);
    ASSERT_TRUE(AppSettings::contains(QStringLiteral("Log/Offset")));
    AppSettings::remove(QStringLiteral("Log/Offset"));
    EXPECT_EQ(AppSettings::value(QStringLiteral("Log/Offset"), 9).toInt(), 9);
}

TEST(AppSettings, HandEditedFileIsRead)
{
    QFile file(AppSettings::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSpeed = 12\n");
    file.close();
    EXPECT_EQ(AppSettings::value(QStringLiteral("Speed"), 1).toInt(), 12);
}
