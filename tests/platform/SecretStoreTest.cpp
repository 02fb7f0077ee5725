/*
 * Tests SecretStore, which turns text into a stored form starting with "sb1:" and back, using a
 * 32-byte key file in the settings folder. encrypt creates the key file on first need and throws
 * SecretStoreError when an existing file is unusable. decrypt instead returns an empty optional,
 * fills an error text and never creates a key. The cases cover round trips, per-call variation,
 * key-file permissions and persistence, concurrent first use, bad or replaced keys, and damaged or
 * altered stored values. Each test assumes it begins without a key file.
 */
#include "platform/SecretStore.h"
#include "platform/Paths.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::SecretStore;
using platform::SecretStoreError;

namespace {

// Writes bytes as the whole key file. WriteOnly truncates earlier content, so the file size
// afterwards equals bytes.size().
void writeKeyFile(const QByteArray& bytes)
{
    QFile file(SecretStore::keyFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

struct RoundTripCase
{
    const char* name;
    QString plain;
};

class SecretStoreRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(SecretStoreRoundTrip, DecryptGivesBackThePlainText)
{
    // The stored form must carry the marker, and texts longer than four characters must not appear
    // in it anywhere. Shorter texts are not checked, since a text like "x" can occur in base64 by
    // chance.
    const QString stored = SecretStore::encrypt(GetParam().plain);
    EXPECT_TRUE(SecretStore::isEncrypted(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("sb1:")));
    if (GetParam().plain.size() > 4) {
        EXPECT_FALSE(stored.contains(GetParam().plain));
    }
    QString error;
    const auto plain = SecretStore::decrypt(stored, &error);
    ASSERT_TRUE(plain.has_value()) << error.toStdString();
    EXPECT_EQ(*plain, GetParam().plain);
}

// The cases include a single character, accented letters and the euro sign, leading and trailing
// blanks that must survive, and a 5000-character text.
INSTANTIATE_TEST_SUITE_P(Cases, SecretStoreRoundTrip,
                         ::testing::Values(RoundTripCase{"ascii", QStringLiteral("Passw0rd!")},
                                           RoundTripCase{"oneChar", QStringLiteral("x")},
                                           RoundTripCase{"accents", QStringLiteral("perché àèìòù €")},
                                           RoundTripCase{"blanksKept", QStringLiteral("  a b  ")},
                                           RoundTripCase{"long", QString(5000, u'k')}),
                         testsupport::CaseName());

TEST(SecretStore, EmptyStaysEmpty)
{
    // Empty text maps to empty text without a marker, and no key file is made for it. Decrypting
    // empty text gives an empty result, not an error.
    EXPECT_EQ(SecretStore::encrypt(QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(SecretStore::keyFilePath())) << "no key is needed for nothing";
    const auto plain = SecretStore::decrypt(QString());
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->isEmpty());
}

TEST(SecretStore, SameTextEncryptsDifferentlyEachTime)
{
    const QString a = SecretStore::encrypt(QStringLiteral("secret"));
    const QString b = SecretStore::encrypt(QStringLiteral("secret"));
    // Two encryptions of the same text differ, so each call brings in some varying input, yet both
    // decrypt to the same text.
    EXPECT_NE(a, b);
    EXPECT_EQ(SecretStore::decrypt(a), SecretStore::decrypt(b));
}

TEST(SecretStore, KeyFileIsMadeOnFirstUseReadableByTheOwnerOnly)
{
    EXPECT_EQ(SecretStore::keyFilePath(), platform::Paths::settingsFolder() + QStringLiteral("key"));
    ASSERT_FALSE(QFileInfo::exists(SecretStore::keyFilePath()));
    SecretStore::encrypt(QStringLiteral("secret"));
    const QFileInfo info(SecretStore::keyFilePath());
    ASSERT_TRUE(info.exists());
    // The key file holds exactly 32 raw bytes, has mode 0600, and no ".new" file is left after it
    // is written.
    EXPECT_EQ(info.size(), 32);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits, dropping the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile(SecretStore::keyFilePath() + QStringLiteral(".new")).exists());
}

TEST(SecretStore, KeyFileIsKeptAcrossCalls)
{
    const QString stored = SecretStore::encrypt(QStringLiteral("one"));
    QFile file(SecretStore::keyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray key = file.readAll();
    file.close();
    SecretStore::encrypt(QStringLiteral("two"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second encrypt reuses the key, so the bytes are unchanged and the first value still
    // decrypts.
    EXPECT_EQ(file.readAll(), key);
    EXPECT_EQ(SecretStore::decrypt(stored), QStringLiteral("one"));
}

TEST(SecretStore, ThreadsStartingTogetherAgreeOnOneKey)
{
    QString stored[4];
    QList<QThread*> threads;
    // Four threads call encrypt together while no key file exists yet. If each made its own key,
    // some values would fail to decrypt with the single key left on disk.
    for (int i = 0; i < 4; ++i)
        threads << QThread::create([&stored, i] { stored[i] = SecretStore::encrypt(QString::number(i)); });
    for (QThread* t : threads)
        t->start();
    // Each thread is waited for before it is deleted, so no thread still writes into stored
    // afterwards.
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SecretStore::decrypt(stored[i]), QString::number(i));
}

struct BadKeyCase
{
    const char* name;
    QByteArray key;
};

class SecretStoreBadKey : public ::testing::TestWithParam<BadKeyCase>
{
};

TEST_P(SecretStoreBadKey, IsRefusedWithAClearError)
{
    writeKeyFile(GetParam().key);
    // A bad key is reported by throwing. The message names the key path and the required size 32,
    // but never the text being encrypted.
    try {
        SecretStore::encrypt(QStringLiteral("secret"));
        FAIL() << "a key file of the wrong size was used";
    } catch (const SecretStoreError& e) {
        EXPECT_TRUE(e.text().contains(SecretStore::keyFilePath())) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("32"))) << e.what();
        EXPECT_FALSE(e.text().contains(QStringLiteral("secret"))) << e.what();
    }
    // The bad file is neither replaced nor repaired, and decrypting a well-formed value also fails
    // with the key path in its error.
    EXPECT_EQ(QFileInfo(SecretStore::keyFilePath()).size(), GetParam().key.size()) << "the key file is left as is";
    QString error;
    EXPECT_FALSE(
        SecretStore::decrypt(QStringLiteral("sb1:") + QString::fromLatin1(QByteArray(60, 'a').toBase64()), &error));
    EXPECT_TRUE(error.contains(SecretStore::keyFilePath())) << error.toStdString();
}

// Refused keys: empty, 31 bytes, 33 bytes, and 32 text characters plus a newline, which is 33
// bytes.
INSTANTIATE_TEST_SUITE_P(Cases, SecretStoreBadKey,
                         ::testing::Values(BadKeyCase{"empty", QByteArray()}, BadKeyCase{"short", QByteArray(31, 'k')},
                                           BadKeyCase{"long", QByteArray(33, 'k')},
                                           BadKeyCase{"text", QByteArray("0123456789abcdef0123456789abcdef\n")}),
                         testsupport::CaseName());

TEST(SecretStore, AnotherKeyCannotDecrypt)
{
    const QString stored = SecretStore::encrypt(QStringLiteral("secret"));
    // The key is replaced by a different 32-byte one, so the old value no longer opens, and the
    // error says it was made with another key.
    ASSERT_TRUE(QFile::remove(SecretStore::keyFilePath()));
    writeKeyFile(QByteArray(32, 'z'));
    QString error;
    EXPECT_FALSE(SecretStore::decrypt(stored, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("another key"))) << error.toStdString();
}

TEST(SecretStore, MissingKeyFileIsAnErrorWhenDecrypting)
{
    const QString stored = SecretStore::encrypt(QStringLiteral("secret"));
    // Without the key file, decrypt fails with "missing" in its error and leaves no new file
    // behind.
    ASSERT_TRUE(QFile::remove(SecretStore::keyFilePath()));
    QString error;
    EXPECT_FALSE(SecretStore::decrypt(stored, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(SecretStore::keyFilePath())) << "decrypting never invents a key";
}

struct DamagedCase
{
    const char* name;
    QString stored;
};

class SecretStoreDamaged : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(SecretStoreDamaged, IsRefused)
{
    // A valid key exists first, so each failure comes from the stored value itself.
    SecretStore::encrypt(QStringLiteral("make the key"));
    QString error;
    EXPECT_FALSE(SecretStore::decrypt(GetParam().stored, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// Refused forms: no marker, another marker, invalid base64, nothing after the marker, 39 decoded
// bytes, and 64 bytes that do not verify under the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecretStoreDamaged,
    ::testing::Values(
        DamagedCase{"clearText", QStringLiteral("password")}, DamagedCase{"otherPrefix", QStringLiteral("sb2:AAAA")},
        DamagedCase{"notBase64", QStringLiteral("sb1:***")}, DamagedCase{"onlyPrefix", QStringLiteral("sb1:")},
        DamagedCase{"tooShort", QStringLiteral("sb1:") + QString::fromLatin1(QByteArray(39, 'a').toBase64())},
        DamagedCase{"garbage", QStringLiteral("sb1:") + QString::fromLatin1(QByteArray(64, 'a').toBase64())}),
    testsupport::CaseName());

TEST(SecretStore, TamperedCiphertextIsRefused)
{
    const QString stored = SecretStore::encrypt(QStringLiteral("secret"));
    // Strips "sb1:", decodes, flips the lowest bit of the last byte and encodes again. Even one
    // changed bit must make decrypt fail.
    QByteArray sealed = QByteArray::fromBase64(stored.mid(4).toLatin1());
    sealed[sealed.size() - 1] = static_cast<char>(sealed.back() ^ 1);
    EXPECT_FALSE(SecretStore::decrypt(QStringLiteral("sb1:") + QString::fromLatin1(sealed.toBase64())).has_value());
}

TEST(SecretStore, IsEncryptedLooksAtTheForm)
{
    EXPECT_TRUE(SecretStore::isEncrypted(QStringLiteral("sb1:abc")));
    EXPECT_FALSE(SecretStore::isEncrypted(QStringLiteral("abc")));
    EXPECT_FALSE(SecretStore::isEncrypted(QString()));
    // "sb1:abc" counts as encrypted although it could never decrypt, while an upper-case prefix
    // does not count. So the check looks at the exact prefix, not at the payload.
    EXPECT_FALSE(SecretStore::isEncrypted(QStringLiteral("SB1:abc")));
}
