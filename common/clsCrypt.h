#pragma once

#include <QByteArray>
#include <QString>

// Enciphers a short text (the password under which scheduled SMS campaigns
// run) so that it is not stored in clear: each character is shifted by a
// fixed offset and by the character of a key text, and the result is
// percent-encoded. The key text (257 printable ASCII characters) and the
// offset (1 to 254) are settings ("CredentialCipher/Key",
// "CredentialCipher/Offset") whose defaults are the values the program has
// always used, so stored forms stay readable.
//
// Errors are passed on as CodecError: a text over 2048 characters (from
// the URL codec), a character outside Windows-1252 (it could not come back
// unchanged), or a key or offset setting out of range.
class clsCrypt
{
public:
    QString StringEncrypt(const QString& inputstr) const;
    QString StringDecrypt(const QString& inputstr) const;

    // The enciphering on code-page bytes, before the URL encoding.
    static QByteArray encipher(const QByteArray& clear, const QByteArray& key, int offset);
    static QByteArray decipher(const QByteArray& stored, const QByteArray& key, int offset);

    static constexpr int kKeyLength = 257;
    static const char* const kDefaultKey;
    static constexpr int kDefaultOffset = 73;
    static constexpr const char* kKeySetting = "CredentialCipher/Key";
    static constexpr const char* kOffsetSetting = "CredentialCipher/Offset";
};
