#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {

// The key file cannot be made or read (wrong size, no permission, ...).
class SecretStoreError : public std::runtime_error
{
public:
    explicit SecretStoreError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

// Passwords kept in databases, encrypted with libsodium's secretbox under a
// random 32-byte key in the settings folder file "key" (mode 0600, created on
// first use). Stored form: "sb1:" + base64(nonce + ciphertext). An empty text
// stays empty. Nothing here ever writes a secret to a log.
class SecretStore
{
public:
    // Throws SecretStoreError when the key file cannot be made or read.
    static QString encrypt(const QString& plain);
    // The plain text, or nullopt when the stored text is not ours, damaged, or
    // made under another key (error says which, never the secret). An empty
    // stored text gives an empty text.
    static std::optional<QString> decrypt(const QString& stored, QString* error = nullptr);
    // True when stored has our "sb1:" form (it may still fail to decrypt).
    static bool isEncrypted(const QString& stored);
    // Paths::settingsFolder() + "key".
    static QString keyFilePath();
};

} // namespace platform
