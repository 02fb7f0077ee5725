/*
 * Encrypts and decrypts stored passwords with libsodium's secretbox under one 32-byte key kept in
 * a file of the settings folder. encrypt and decrypt each load the key into a Key that wipes
 * itself when it leaves scope, so the key is held in memory only for the length of one call.
 * encrypt creates the key file when it is missing; decrypt never creates one and reports a missing
 * key as an error. The stored form is the prefix, then base64 of a random nonce followed by the
 * secretbox output (MAC and ciphertext).
 */
#include "platform/SecretStore.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// isEncrypted only tests for this prefix; decrypt strips exactly its length before base64
// decoding.
const QString kPrefix = QStringLiteral("sb1:");
constexpr std::size_t kKeySize = crypto_secretbox_KEYBYTES;
static_assert(kKeySize == 32);

// The key is wiped from memory when it goes out of scope.
struct Key
{
    std::array<unsigned char, kKeySize> bytes{};
    // sodium_memzero is used so the wipe is not optimised away; it runs on a normal return and
    // when a throw unwinds past the Key.
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void ensureSodium()
{
    // The function-local static runs sodium_init once per process; a failure is remembered, so
    // every later call throws again.
    static const int rc = sodium_init();
    if (rc < 0)
        throw SecretStoreError(QStringLiteral("libsodium could not be initialised"));
}

QString systemError(int err)
{
    // Callers save errno right after the failing call and pass it here, since later calls may
    // change errno.
    return QString::fromLocal8Bit(std::strerror(err));
}

// Reads an existing key file; throws when it is not exactly one key.
void readKey(const QString& path, Key& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SecretStoreError(QStringLiteral("The key file %1 cannot be read: %2").arg(path, file.errorString()));
    // Asking for one byte more than a key makes a longer file show up as 33 bytes, so only a file
    // that ends right after 32 bytes passes; a 31-byte file fails too.
    const QByteArray data = file.read(kKeySize + 1);
    if (static_cast<std::size_t>(data.size()) != kKeySize || !file.atEnd()) {
        throw SecretStoreError(QStringLiteral("The key file %1 is damaged: it must hold exactly %2 bytes, not %3. "
                                              "Restore it from a backup; passwords stored under another key "
                                              "cannot be read.")
                                   .arg(path)
                                   .arg(kKeySize)
                                   .arg(QFileInfo(path).size()));
    }
    std::memcpy(key.bytes.data(), data.constData(), kKeySize);
}

// Writes a fresh key next to the final name, then links it into place, so a
// reader never sees a half-written key and two first starts agree on one key.
void createKey(const QString& path)
{
    Key key;
    randombytes_buf(key.bytes.data(), key.bytes.size());
    // The process id and a random number keep the temporary name apart between two processes
    // creating the key at once; O_EXCL makes open fail rather than reuse an existing file.
    const QString tmp = path + QStringLiteral(".new-%1-%2").arg(::getpid()).arg(randombytes_random());
    const QByteArray tmpName = QFile::encodeName(tmp);
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw SecretStoreError(QStringLiteral("The key file %1 cannot be created: %2").arg(path, systemError(errno)));
    }
    const ssize_t written = ::write(fd, key.bytes.data(), key.bytes.size());
    // Saved before fsync and close can change errno.
    const int writeErr = errno;
    // fsync runs before linking, so the final name never points at key bytes that are not yet on
    // disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (written != static_cast<ssize_t>(key.bytes.size()) || !synced) {
        ::unlink(tmpName.constData());
        throw SecretStoreError(
            QStringLiteral("The key file %1 cannot be written: %2").arg(path, systemError(writeErr)));
    }
    // Unlike rename, link fails with EEXIST when the final name exists, so the first of two
    // concurrent creators wins; the temporary name is unlinked in every case.
    const int linked = ::link(tmpName.constData(), QFile::encodeName(path).constData());
    const int linkErr = errno;
    ::unlink(tmpName.constData());
    // EEXIST is not an error: another process linked its key first, and loadKey then reads that
    // one.
    if (linked != 0 && linkErr != EEXIST) {
        throw SecretStoreError(QStringLiteral("The key file %1 cannot be created: %2").arg(path, systemError(linkErr)));
    }
}

void loadKey(Key& key, bool create)
{
    ensureSodium();
    const QString path = SecretStore::keyFilePath();
    if (!QFileInfo::exists(path)) {
        // decrypt passes create false: inventing a new key would leave passwords sealed under the
        // lost one unreadable.
        if (!create)
            throw SecretStoreError(QStringLiteral("The key file %1 is missing").arg(path));
        if (!QDir().mkpath(Paths::settingsFolder())) {
            throw SecretStoreError(
                QStringLiteral("The settings folder %1 cannot be created").arg(Paths::settingsFolder()));
        }
        createKey(path);
    }
    // The key is read back from the file even after createKey, so when another process won the
    // link race, its key is the one used.
    readKey(path, key);
}

} // namespace

SecretStoreError::SecretStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString SecretStore::keyFilePath()
{
    return Paths::settingsFolder() + QStringLiteral("key");
}

bool SecretStore::isEncrypted(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString SecretStore::encrypt(const QString& plain)
{
    // An empty password stays empty and needs no key, so no key file is made for it.
    if (plain.isEmpty())
        return {};
    Key key;
    loadKey(key, true);
    QByteArray message = plain.toUtf8();
    // Layout: nonce, then MAC and ciphertext as written by crypto_secretbox_easy; for a 5-byte
    // password that is 24 + 16 + 5 = 45 bytes.
    QByteArray sealed(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.bytes.data());
    // Wipes the UTF-8 copy of the password before its buffer is freed.
    sodium_memzero(message.data(), static_cast<std::size_t>(message.size()));
    // Base64 output is ASCII, so fromLatin1 carries it unchanged.
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretStore::decrypt(const QString& stored, QString* error)
{
    // error is optional; fail fills it only when a pointer was given.
    auto fail = [error](const QString& why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Empty maps back to empty, matching encrypt, without touching the key file.
    if (stored.isEmpty())
        return QString();
    if (!isEncrypted(stored))
        return fail(QStringLiteral("The stored value is not an encrypted password"));
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("The encrypted password is damaged (not base64)"));
    const QByteArray& sealed = *decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter than nonce plus MAC (40 bytes) cannot hold even an empty message; this
    // check also keeps the size of plain below from going negative.
    if (sealed.size() < overhead)
        return fail(QStringLiteral("The encrypted password is damaged (too short)"));
    Key key;
    try {
        // create is false, so a missing or damaged key comes back through error instead of a new
        // key being made.
        loadKey(key, false);
    } catch (const SecretStoreError& e) {
        return fail(e.text());
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    // The MAC is checked first; a wrong key or any changed byte makes the call return nonzero, and
    // plain is then not used.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   key.bytes.data()) != 0) {
        return fail(QStringLiteral("The encrypted password cannot be read: it is damaged or was made with another "
                                   "key file"));
    }
    QString text = QString::fromUtf8(plain);
    // The decrypted bytes are wiped once they have been copied into text.
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return text;
}

} // namespace platform
