/*
 * Writes the optional support log of a mailing through AppLog and scrambles its lines when
 * DaCriptare is set. The constructor reads the key text and factor once; StartLog and AppLog_End
 * pass each line through prepared, which hands it to the static Crypt with those values.
 */
#include "common/clsLog.h"

#include "common/LocaleText.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"

#include <QTime>

#include <array>

namespace {

// The per-position adjustment of the scrambling, for positions 0 to 5.
constexpr std::array<int, 6> kPositionTable = {4, 7, 2, 9, 5, 3};

} // namespace

clsLog::clsLog(QString windowCaption, QString versionText)
    : m_caption(std::move(windowCaption)), m_version(std::move(versionText)),
      m_key(platform::AppSettings::value(QLatin1String(kKeySetting), QLatin1String(kDefaultKey)).toString()),
      m_factor(platform::AppSettings::value(QLatin1String(kFactorSetting), kDefaultFactor).toInt())
{
}

QString clsLog::Crypt(const QString& line, const QString& key, int factor)
{
    // A factor of zero or less falls back to the default, so the division below is never by zero.
    if (factor <= 0)
        factor = kDefaultFactor;
    int sum = 0;
    for (char c : platform::TextFile::encodeWindows1252(key))
        sum += static_cast<unsigned char>(c);
    // The whole key shrinks to one number: a key whose bytes add up to 1000 with factor 100 gives
    // k = 10.
    const int k = sum / factor;

    const QByteArray plain = platform::TextFile::encodeWindows1252(line);
    QByteArray scrambled;
    scrambled.reserve(plain.size());
    int j = 0;
    for (char ch : plain) {
        const int c = static_cast<unsigned char>(ch);
        // j is advanced before use, so the first character takes table entry 1, and entry 0 is
        // first used by the sixth character.
        j = (j + 1) % 6;
        const int shift = k - kPositionTable[static_cast<size_t>(j)];
        // Even positions subtract the shift and odd ones add it. With k = 10, an 'A' (65) first in
        // the line has j = 1 and shift 10 - 7 = 3, and becomes 65 + 3 + 1 = 69, an 'E'.
        const int code = (j % 2 == 0) ? c - shift + j : c + shift + j;
        // Codes beyond one byte wrap round, so the line keeps its length.
        scrambled.append(static_cast<char>(((code % 256) + 256) % 256));
    }
    return platform::TextFile::decodeWindows1252(scrambled);
}

QString clsLog::prepared(const QString& line) const
{
    if (!DaCriptare || line.isEmpty())
        return line;
    return Crypt(line, m_key, m_factor);
}

void clsLog::StartLog()
{
    if (!m_logWrite)
        return;
    // The path is set on every call, so a LogFile changed between calls takes effect at the next
    // write.
    m_log.setFilePath(m_logFile);
    m_log.start({prepared(m_caption + QStringLiteral(" - ") + m_version),
                 prepared(LocaleText::longTime(QTime::currentTime()) + QStringLiteral(" - Start Transaction")),
                 QStringLiteral(" ")});
}

void clsLog::AppLog_End(const QString& StrAppend)
{
    if (!m_logWrite || StrAppend.isEmpty())
        return;
    m_log.setFilePath(m_logFile);
    // Empty pieces stay as empty lines, and prepared leaves them unscrambled.
    QStringList lines = StrAppend.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        line = prepared(line);
    m_log.append(lines);
}
