/*
 * Seals passwords with the platform secret store and opens stored ones, passing unsealed text
 * through unchanged.
 */
#include "main/sms/SmsSecret.h"

#include "platform/SecretStore.h"

namespace SmsSecret {

QString seal(const QString& plain)
{
    return platform::SecretStore::encrypt(plain);
}

bool open(const QString& stored, QString* plain, QString* error)
{
    if (!platform::SecretStore::isEncrypted(stored)) {
        *plain = stored;
        return true;
    }
    // plain and error must point to valid strings. On failure plain is cleared and error gets the
    // store's reason.
    QString why;
    const std::optional<QString> text = platform::SecretStore::decrypt(stored, &why);
    if (!text) {
        *error = why;
        plain->clear();
        return false;
    }
    *plain = *text;
    return true;
}

} // namespace SmsSecret
