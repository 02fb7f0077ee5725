#pragma once

#include <QString>

// Gateway and computer passwords kept in the SMS databases, sealed by the
// secret store. A stored text without the sealed form is a password written
// before sealing (or by another tool) and is read as it stands; the next save
// seals it.
namespace SmsSecret {

// Throws platform::SecretStoreError when the key cannot be made or read.
QString seal(const QString& plain);
// False with the reason (never the secret) when the sealed text cannot be opened.
bool open(const QString& stored, QString* plain, QString* error);

} // namespace SmsSecret
