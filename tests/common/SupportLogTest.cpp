/*
 * Checks clsLog, which writes a support log as a UTF-16 little-endian file with a byte-order mark.
 * StartLog replaces the file and writes a three-line header, and AppLog_End appends text. When
 * DaCriptare is set, lines are scrambled with clsLog::Crypt using a key read from a setting.
 * Nothing is written unless setLogWrite(true) was called, and files that cannot be written are
 * skipped silently.
 */
#include "common/clsLog.h"

#include "platform/AppSettings.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SupportLog : public ::testing::Test
{
protected:
    // The log file goes in the scratch folder under a timestamp-style name.
    QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/2026-12-14 10.15.00.xt1");
    clsLog log{QStringLiteral("Postmire - Lista clienti"), QStringLiteral("Ver. 4.8")};

    // Scrambling is chosen before the file and the write flag are set, so the header that StartLog
    // writes already follows it.
    void turnOn(bool scramble)
    {
        log.DaCriptare = scramble;
        log.setLogFile(path);
        log.setLogWrite(true);
    }
    QStringList lines() const
    {
        QStringList l;
        platform::TextFile::readLines(path, &l);
        return l;
    }
    // Rebuilds a scrambled line with the default key and factor so that file contents can be
    // compared with it.
    static QString scrambled(const QString& line)
    {
        return clsLog::Crypt(line, QLatin1String(clsLog::kDefaultKey), clsLog::kDefaultFactor);
    }
};

// With the file set but writing never switched on, neither starting nor appending creates the
// file.
TEST_F(SupportLog, OffTouchesNoFile)
{
    log.setLogFile(path);
    log.StartLog();
    log.AppLog_End(QStringLiteral("10:15:00 - step"));
    EXPECT_FALSE(QFile::exists(path));
}

// The header is the program name and version joined by " - ", then a line ending in " - Start
// Transaction", then a single blank. The file begins with the bytes FF FE.
TEST_F(SupportLog, PlainHeaderAndLines)
{
    turnOn(false);
    log.StartLog();
    log.AppLog_End(QStringLiteral("10:15:01 - Invio a mario@example.com"));
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.at(0), QStringLiteral("Postmire - Lista clienti - Ver. 4.8"));
    EXPECT_TRUE(l.at(1).endsWith(QStringLiteral(" - Start Transaction")));
    EXPECT_EQ(l.at(2), QStringLiteral(" "));
    EXPECT_EQ(l.at(3), QStringLiteral("10:15:01 - Invio a mario@example.com"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xFE", 2));
}

// Four old lines are replaced by the three header lines, not appended to.
TEST_F(SupportLog, StartReplacesAnExistingFile)
{
    ASSERT_TRUE(platform::TextFile::writeLines(
        path, {QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("old 3"), QStringLiteral("old 4")}));
    turnOn(false);
    log.StartLog();
    EXPECT_EQ(lines().size(), 3);
    EXPECT_FALSE(lines().contains(QStringLiteral("old 1")));
}

// "a\r\nb" is split into two lines and empty text adds no line. "c\r\n" gives "c" followed by an
// empty line, so the bytes end " \r\na\r\nb\r\nc\r\n\r\n" in UTF-16.
TEST_F(SupportLog, TextIsCutAtLineBreaks)
{
    turnOn(false);
    log.StartLog();
    log.AppLog_End(QStringLiteral("a\r\nb"));
    log.AppLog_End(QString());
    log.AppLog_End(QStringLiteral("c\r\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        f.readAll().endsWith(platform::TextFile::encodeUtf16(QStringLiteral(" \r\na\r\nb\r\nc\r\n\r\n"), false)));
}

// Six lines are expected: three of header and three appended. The header's own blank third line
// stays plain, while the other lines are scrambled without changing their length.
TEST_F(SupportLog, ScrambledLinesKeepTheirLength)
{
    turnOn(true);
    log.StartLog();
    log.AppLog_End(QStringLiteral("10:15:01 - Invio"));
    log.AppLog_End(QStringLiteral(" "));
    log.AppLog_End(QStringLiteral("10:15:01 - Invio"));
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(0), scrambled(QStringLiteral("Postmire - Lista clienti - Ver. 4.8")));
    EXPECT_EQ(l.at(0).size(), QStringLiteral("Postmire - Lista clienti - Ver. 4.8").size());
    EXPECT_EQ(l.at(2), QStringLiteral(" "));
    EXPECT_EQ(l.at(3), scrambled(QStringLiteral("10:15:01 - Invio")));
    EXPECT_NE(l.at(3), QStringLiteral("10:15:01 - Invio"));
    // A single blank given by the caller is scrambled like any line.
    EXPECT_EQ(l.at(4), scrambled(QStringLiteral(" ")));
    EXPECT_NE(l.at(4), QStringLiteral(" "));
    // The position restarts at every line.
    EXPECT_EQ(l.at(5), l.at(3));
}

// Twelve equal characters scramble into a pattern that repeats every six positions, and
// neighbouring positions differ. Empty input gives empty output.
TEST(SupportLogCrypt, PositionCycleOfSix)
{
    const QString line(12, u'a');
    const QString s = clsLog::Crypt(line, QStringLiteral("KelmandVirtoFax"), 100);
    ASSERT_EQ(s.size(), 12);
    EXPECT_EQ(s.left(6), s.mid(6));
    EXPECT_NE(s.at(0), s.at(1));
    EXPECT_EQ(clsLog::Crypt(QString(), QStringLiteral("KelmandVirtoFax"), 100), QString());
    // Extreme codes wrap instead of being dropped.
    EXPECT_EQ(clsLog::Crypt(QStringLiteral("\u00FF\u00FF\u00FF"), QStringLiteral("KelmandVirtoFax"), 100).size(), 3);
}

// A clsLog built after the key setting is changed scrambles with that key, here with factor 100.
// AppLog_End appends even though StartLog was never called.
TEST_F(SupportLog, ScramblingKeyIsASetting)
{
    platform::AppSettings::setValue(QLatin1String(clsLog::kKeySetting), QStringLiteral("AltraChiave"));
    clsLog other(QStringLiteral("c"), QStringLiteral("v"));
    other.DaCriptare = true;
    other.setLogFile(path);
    other.setLogWrite(true);
    other.AppLog_End(QStringLiteral("riga"));
    EXPECT_EQ(lines().constLast(), clsLog::Crypt(QStringLiteral("riga"), QStringLiteral("AltraChiave"), 100));
    EXPECT_NE(lines().constLast(), scrambled(QStringLiteral("riga")));
}

// The file's folder does not exist, so nothing is written and the folder is not created. Clearing
// the file name and appending again must not fail either.
TEST_F(SupportLog, UnwritableFileIsIgnored)
{
    path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/missing/x.xt1");
    turnOn(false);
    log.StartLog();
    log.AppLog_End(QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(path));
    log.setLogFile(QString());
    log.AppLog_End(QStringLiteral("x"));
}

} // namespace
