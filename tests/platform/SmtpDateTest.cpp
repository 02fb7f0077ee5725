/*
 * Checks that the Date header written by SmtpMimeComposer is a strict RFC 5322 date that gives
 * back the moment of composing, in several time zones, and that a multipart/related message names
 * its root part's type. Each zone runs in a child copy of this test binary: the parent
 * DateHeaderInZone puts TZ and the expected offsets in the environment, runs only the disabled
 * SmtpDateChild test, and reads its output. The child composes a mail, pulls the Date header with
 * headerValue and turns it into a UTC instant with parseRfc5322, which is itself tested first
 * against valid and malformed dates.
 */
#include "platform/SmtpMimeComposer.h"

#include "tests/support/CaseName.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimeZone>

#include <iostream>

#include <gtest/gtest.h>

namespace {

// Reads an RFC 5322 date-time as we write it (day name, date, time with
// seconds, numeric zone) strictly; an invalid QDateTime when it is not one.
// *zone gets the zone as written ("+0530").
QDateTime parseRfc5322(const QByteArray& value, QString* zone)
{
    // The pattern allows no folding, comments or zone names; the sign and four zone digits are
    // mandatory, so a bare number such as 430000 fails here.
    static const QRegularExpression re(
        QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{1,2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                       "(\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) ([+-])(\\d{2})(\\d{2})$"));
    const auto m = re.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return {};
    static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    static const QStringList days{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                  QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                  QStringLiteral("Sun")};
    // indexOf finds one of the twelve months the pattern allows, so adding one gives 1 to 12; a
    // day such as 31 Feb leaves the QDate invalid, and the check below rejects it.
    const QDate date(m.captured(4).toInt(), int(months.indexOf(m.captured(3))) + 1, m.captured(2).toInt());
    const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    const int zh = m.captured(9).toInt();
    const int zm = m.captured(10).toInt();
    // Qt numbers Monday as 1, which equals the index of Mon plus one, so a day name that disagrees
    // with the date fails; zone minutes above 59 are rejected here, while zone hours are bounded
    // only by the two-digit pattern.
    if (!date.isValid() || !time.isValid() || zm > 59 || days.indexOf(m.captured(1)) + 1 != date.dayOfWeek())
        return {};
    *zone = m.captured(8) + m.captured(9) + m.captured(10);
    // Local time minus the offset is UTC: for +0530 the offset is 19800 s, so 09:57:12 becomes
    // 04:27:12 UTC; for -0500 it is -18000 s, giving 14:57:12.
    const int offset = (m.captured(8) == QStringLiteral("-") ? -1 : 1) * (zh * 3600 + zm * 60);
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offset);
}

QByteArray headerValue(const QByteArray& mail, const QByteArray& name)
{
    // Only the header block before the first empty line is searched, and with no empty line
    // left(-1) keeps the whole mail. Lines keep their trailing \r, which trimmed() removes. The
    // first header whose name matches case-sensitively wins, and an empty result means none
    // matched.
    for (const QByteArray& line : mail.left(mail.indexOf("\r\n\r\n")).split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

// name labels the test instance through CaseName, and tz is the TZ value given to the child
// process.
struct ZoneCase
{
    const char* name;
    const char* tz;
    const char* offsets; // the zone's offsets in the year, as written in the header
};

class DateHeaderInZone : public ::testing::TestWithParam<ZoneCase>
{
};

} // namespace

TEST(SmtpDate, ParserOfTheTestReadsOnlyValidDates)
{
    QString zone;
    EXPECT_EQ(parseRfc5322("Mon, 14 Dec 2026 09:57:12 +0530", &zone),
              QDateTime(QDate(2026, 12, 14), QTime(4, 27, 12), QTimeZone::utc()));
    EXPECT_EQ(zone, QStringLiteral("+0530"));
    EXPECT_EQ(parseRfc5322("Mon, 14 Dec 2026 09:57:12 -0500", &zone),
              QDateTime(QDate(2026, 12, 14), QTime(14, 57, 12), QTimeZone::utc()));
    // Two of these lack the sign, one has a day name that does not match the date, and one has 60
    // zone minutes.
    for (const char* bad : {"Mon, 14 Dec 2026 09:57:12 430000", "Mon, 14 Dec 2026 09:57:12 450500",
                            "Tue, 14 Dec 2026 09:57:12 +0000", "Mon, 14 Dec 2026 09:57:12 +0060"})
        EXPECT_FALSE(parseRfc5322(bad, &zone).isValid()) << bad;
}

// Run by DateHeaderInZone in a process of its own, with TZ set.
TEST(SmtpDateChild, DISABLED_ComposedDateGivesBackTheSendingInstant)
{
    const QString expected = qEnvironmentVariable("POSTMIRE_DATE_OFFSETS");
    // Without the variable the test was not started by the parent, so it skips rather than check
    // against no zones.
    if (expected.isEmpty())
        GTEST_SKIP() << "run by DateHeaderInZone as a child process";
    SmtpMail mail;
    mail.senderAddress = QStringLiteral("s@example.org");
    mail.recipients.append({{}, QStringLiteral("r@example.org"), SmtpRecipient::To});
    mail.htmlBody = QStringLiteral("<p>x</p>");
    SmtpMimeComposer composer;
    QByteArray out;
    QString error;
    // The header carries whole seconds, so the instant read back must fall within [before, after]
    // taken in whole seconds around compose.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(composer.compose(mail, &out, &error)) << error.toStdString();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QByteArray date = headerValue(out, "Date");
    // The parent looks for this line to know the child got as far as composing and reading the
    // header.
    std::cout << "DATE " << date.toStdString() << std::endl;
    QString zone;
    const QDateTime instant = parseRfc5322(date, &zone);
    ASSERT_TRUE(instant.isValid()) << date.toStdString();
    EXPECT_GE(instant.toSecsSinceEpoch(), before);
    EXPECT_LE(instant.toSecsSinceEpoch(), after);
    // Zones with daylight saving list both offsets, since either may apply on the day the test
    // runs.
    EXPECT_TRUE(expected.split(u',').contains(zone)) << zone.toStdString() << " not in " << expected.toStdString();
}

TEST_P(DateHeaderInZone, ParsesAndGivesBackTheSendingInstant)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TZ is set for a fresh process, so the composer sees the case's zone as local time from the
    // start without this process changing its own.
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(GetParam().tz));
    env.insert(QStringLiteral("POSTMIRE_DATE_OFFSETS"), QString::fromLatin1(GetParam().offsets));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same binary, filtered to the one disabled test and told to run disabled
    // tests.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SmtpDateChild.DISABLED_ComposedDateGivesBackTheSendingInstant")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("DATE ")) << out.toStdString();
    // A skipped child would also exit with 0, so the DATE line and one passed test show that the
    // checks really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// New York and Lord Howe change offset during the year, and Lord Howe's shift is only half an
// hour.
INSTANTIATE_TEST_SUITE_P(Zones, DateHeaderInZone,
                         ::testing::Values(ZoneCase{"utc", "UTC", "+0000"},
                                           ZoneCase{"newYork", "America/New_York", "-0500,-0400"},
                                           ZoneCase{"kolkata", "Asia/Kolkata", "+0530"},
                                           ZoneCase{"lordHowe", "Australia/Lord_Howe", "+1030,+1100"}),
                         testsupport::CaseName());

TEST(SmtpMimeComposer, RelatedPartNamesItsRootType)
{
    // Runs once with a plain-text body and once with HTML only, since the root part of the related
    // group differs between them.
    for (const bool withText : {true, false}) {
        SmtpMail mail;
        mail.senderAddress = QStringLiteral("s@example.org");
        mail.recipients.append({{}, QStringLiteral("r@example.org"), SmtpRecipient::To});
        mail.htmlBody = QStringLiteral("<img src=\"cid:a1@postmire\">");
        mail.textBody = withText ? QStringLiteral("testo") : QString();
        // The fixture script serves only as bytes for the inline file; its content id matches the
        // cid in the HTML.
        mail.inlineFiles.append({QStringLiteral(POSTMIRE_FIXTURES_DIR "/smtp_sink.py"), QStringLiteral("a.png"),
                                 QStringLiteral("a1@postmire")});
        SmtpMimeComposer composer;
        QByteArray out;
        QString error;
        ASSERT_TRUE(composer.compose(mail, &out, &error)) << error.toStdString();
        const QByteArray type = headerValue(out, "Content-Type");
        EXPECT_TRUE(type.startsWith("multipart/related;")) << type.toStdString();
        // The type parameter must name the root: the alternative group when a text body exists,
        // otherwise the HTML part.
        EXPECT_TRUE(type.contains(withText ? "; type=\"multipart/alternative\";" : "; type=\"text/html\";"))
            << type.toStdString();
        // The root part is the first one and is of that type.
        const qsizetype first = out.indexOf("\r\n--rel_");
        ASSERT_GT(first, 0);
        // Skips the boundary line and reads the start of the root part's headers, where
        // Content-Type must come first.
        const QByteArray root = out.mid(out.indexOf("\r\n", first + 2) + 2, 60);
        EXPECT_TRUE(root.startsWith(withText ? "Content-Type: multipart/alternative;" : "Content-Type: text/html;"))
            << root.toStdString();
    }
}
