/*
 * Tests clsCrypt, which turns credentials into a stored form and back. StringEncrypt and
 * StringDecrypt work on text, while the static encipher and decipher work on bytes with a given
 * key and offset. The key and offset come from app settings when they are set, and from
 * kDefaultKey and kDefaultOffset otherwise. The tests cover repeatable ASCII output, the key
 * wrapping, byte 0, the 2048-character limit, the Windows-1252 code page limit, and invalid
 * settings, all of which raise CodecError.
 */
#include "common/clsCrypt.h"

#include "common/CodecError.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

namespace {

QByteArray defaultKey()
{
    return QByteArray(clsCrypt::kDefaultKey);
}

TEST(CredentialCipher, DefaultKeyIsPrintableAndOfTheRightLength)
{
    const QByteArray key = defaultKey();
    // Every key character must be printable ASCII, from 32 to 126.
    ASSERT_EQ(key.size(), clsCrypt::kKeyLength);
    for (char c : key) {
        EXPECT_GE(c, 32);
        EXPECT_LE(c, 126);
    }
}

TEST(CredentialCipher, EmptyTextBothWays)
{
    clsCrypt crypt;
    EXPECT_EQ(crypt.StringEncrypt(QString()), QString());
    EXPECT_EQ(crypt.StringDecrypt(QString()), QString());
}

TEST(CredentialCipher, SameTextSameStoredForm)
{
    clsCrypt crypt;
    const QString stored = crypt.StringEncrypt(QStringLiteral("Segreto!2026"));
    EXPECT_EQ(crypt.StringEncrypt(QStringLiteral("Segreto!2026")), stored);
    EXPECT_NE(stored, QStringLiteral("Segreto!2026"));
    // The same text always gives the same stored form, and that form is plain ASCII.
    for (QChar c : stored)
        EXPECT_LT(c.unicode(), 128);
}

TEST(CredentialCipher, OneByteForEachCharacterAndNeverZero)
{
    QByteArray all;
    for (int b = 0; b <= 255; ++b)
        all.append(static_cast<char>(b));
    // All 256 byte values go in; the output has the same length and no zero byte.
    const QByteArray enciphered = clsCrypt::encipher(all, defaultKey(), clsCrypt::kDefaultOffset);
    ASSERT_EQ(enciphered.size(), all.size());
    EXPECT_FALSE(enciphered.contains('\0'));
}

TEST(CredentialCipher, KeyPositionWrapsAfter257Characters)
{
    const QByteArray clear(258, 'A');
    const QByteArray enciphered = clsCrypt::encipher(clear, defaultKey(), clsCrypt::kDefaultOffset);
    // With 258 equal characters, positions 0 and 257 use the same key position and so match.
    // Positions 0 and 1 use different key positions and so differ.
    EXPECT_EQ(enciphered.at(0), enciphered.at(257));
    EXPECT_NE(enciphered.at(0), enciphered.at(1));
}

TEST(CredentialCipher, EveryAnsiCharacterComesBack)
{
    QByteArray bytes;
    for (int b = 1; b <= 255; ++b)
        bytes.append(static_cast<char>(b));
    // Bytes 1 to 255 read as Windows-1252 give every character of that code page, and the round
    // trip must return each one.
    const QString clear = platform::TextFile::decodeWindows1252(bytes);
    clsCrypt crypt;
    EXPECT_EQ(crypt.StringDecrypt(crypt.StringEncrypt(clear)), clear);
    // Code 0 has no stored form of its own: it comes back as code 255.
    const QByteArray zero = clsCrypt::encipher(QByteArray(1, '\0'), defaultKey(), clsCrypt::kDefaultOffset);
    EXPECT_EQ(clsCrypt::decipher(zero, defaultKey(), clsCrypt::kDefaultOffset), QByteArray(1, '\xFF'));
}

TEST(CredentialCipher, TooLongTextFails)
{
    clsCrypt crypt;
    // 2048 characters are the most accepted; one more raises CodecError with this description.
    EXPECT_NO_THROW(crypt.StringEncrypt(QString(2048, u'x')));
    try {
        crypt.StringEncrypt(QString(2049, u'x'));
        FAIL() << "no error raised";
    } catch (const CodecError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("URL parameter too long"));
    }
}

TEST(CredentialCipher, CharactersOutsideTheCodePageAreRefused)
{
    clsCrypt crypt;
    try {
        crypt.StringEncrypt(QStringLiteral("passwordЖ"));
        FAIL() << "no error raised";
    } catch (const CodecError& e) {
        // The error text never repeats the password or any part of it.
        EXPECT_FALSE(e.description().contains(u'Ж'));
        EXPECT_FALSE(e.description().contains(QStringLiteral("password")));
    }
    // "è" and "€" are in Windows-1252, so this text is accepted.
    EXPECT_NO_THROW(crypt.StringEncrypt(QStringLiteral("però€")));
}

TEST(CredentialCipher, KeyAndOffsetComeFromTheSettings)
{
    clsCrypt crypt;
    const QString withDefaults = crypt.StringEncrypt(QStringLiteral("password"));
    // A different offset changes the stored form but still decodes. A 257-character key also round
    // trips, and removing both settings brings back the default output.
    platform::AppSettings::setValue(QLatin1String(clsCrypt::kOffsetSetting), 12);
    const QString withOtherOffset = crypt.StringEncrypt(QStringLiteral("password"));
    EXPECT_NE(withOtherOffset, withDefaults);
    EXPECT_EQ(crypt.StringDecrypt(withOtherOffset), QStringLiteral("password"));
    platform::AppSettings::setValue(QLatin1String(clsCrypt::kKeySetting), QString(257, u'k'));
    EXPECT_EQ(crypt.StringDecrypt(crypt.StringEncrypt(QStringLiteral("password"))), QStringLiteral("password"));
    platform::AppSettings::remove(QLatin1String(clsCrypt::kKeySetting));
    platform::AppSettings::remove(QLatin1String(clsCrypt::kOffsetSetting));
    EXPECT_EQ(crypt.StringEncrypt(QStringLiteral("password")), withDefaults);
}

TEST(CredentialCipher, InvalidSettingsAreReported)
{
    clsCrypt crypt;
    platform::AppSettings::setValue(QLatin1String(clsCrypt::kKeySetting), QStringLiteral("short"));
    // A short key fails on encrypt, and an offset of 255 fails on decrypt; both raise CodecError.
    EXPECT_THROW(crypt.StringEncrypt(QStringLiteral("x")), CodecError);
    platform::AppSettings::remove(QLatin1String(clsCrypt::kKeySetting));
    platform::AppSettings::setValue(QLatin1String(clsCrypt::kOffsetSetting), 255);
    EXPECT_THROW(crypt.StringDecrypt(QStringLiteral("x")), CodecError);
}

} // namespace
