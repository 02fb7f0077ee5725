/*
 * Credential enciphering. Text becomes Windows-1252 bytes, each byte is shifted by a fixed offset
 * and by the next byte of a repeating key, and the result is made URL-safe through clsURLutility;
 * decryption runs the steps backwards. Key and offset are read from the application settings on
 * every call, with built-in defaults. Invalid settings or input raise CodecError.
 */
#include "common/clsCrypt.h"

#include "common/CodecError.h"
#include "common/clsURLutility.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"

const char* const clsCrypt::kDefaultKey = "Y$L9p)io)chXfZ#%*q's[N=3^ars}%NET!A8@.sP~5!Zy/4G[)ys#BCDw+&a27/Z"
                                          "RgsBeV4dB0X=6q)Kz;/9vf2cBn;r|stl_wbh+#V`7POq9@Dwr/*#&$=95iY/$2Mk"
                                          "PoGcf#FgSd7yDOmR!BSOLzaG|;rAOZN;:9+;x*`o>r)WMIfQjo4,BF0VFgz3r],O"
                                          ".e9&Z3WN~x%<uF,sTv~z5DsL#K1InB=`mH6[^Uc$?beUs=$um7I&#Gtx+bF!E=PX"
                                          "o";

namespace {

// The settings key as Latin-1 bytes with its offset, validated together by settingsKey.
struct CipherKey
{
    QByteArray key;
    int offset = 0;
};

CipherKey settingsKey(const char* routine)
{
    const QString key =
        platform::AppSettings::value(QLatin1String(clsCrypt::kKeySetting), QLatin1String(clsCrypt::kDefaultKey))
            .toString();
    bool numeric = false;
    const int offset =
        platform::AppSettings::value(QLatin1String(clsCrypt::kOffsetSetting), clsCrypt::kDefaultOffset).toInt(&numeric);
    // The key must be exactly kKeyLength characters, all printable ASCII from 32 to 126, and the
    // offset a number from 1 to 254. Anything else throws, naming the calling routine.
    bool printable = key.size() == clsCrypt::kKeyLength;
    for (QChar c : key)
        printable = printable && c.unicode() >= 32 && c.unicode() <= 126;
    if (!printable || !numeric || offset < 1 || offset > 254)
        throw CodecError(-1, QLatin1String(routine),
                         QStringLiteral("The credential cipher settings are not valid (a key of 257 printable "
                                        "characters and an offset from 1 to 254 are needed)"));
    return {key.toLatin1(), offset};
}

} // namespace

QByteArray clsCrypt::encipher(const QByteArray& clear, const QByteArray& key, int offset)
{
    QByteArray out;
    out.reserve(clear.size());
    qsizetype p = 0;
    for (char ch : clear) {
        int c = static_cast<unsigned char>(ch);
        // Arithmetic wraps by 255, not 256: byte 5 with offset 10 and key byte 100 goes 5-10 = -5,
        // +255 = 250, +100 = 350, -255 = 95.
        c -= offset;
        if (c < 0)
            c += 255;
        c += static_cast<unsigned char>(key.at(p));
        if (c > 255)
            c -= 255;
        out.append(static_cast<char>(c));
        // The key repeats from its start. It must not be empty, since it is indexed and its size
        // is the divisor.
        p = (p + 1) % key.size();
    }
    return out;
}

QByteArray clsCrypt::decipher(const QByteArray& stored, const QByteArray& key, int offset)
{
    QByteArray out;
    out.reserve(stored.size());
    qsizetype p = 0;
    for (char ch : stored) {
        int c = static_cast<unsigned char>(ch);
        c -= static_cast<unsigned char>(key.at(p));
        if (c < 0)
            c += 255;
        // The reverse order: 95 with key byte 100 and offset 10 goes 95-100 = -5, +255 = 250, +10
        // = 260, -255 = 5.
        c += offset;
        if (c > 255)
            c -= 255;
        out.append(static_cast<char>(c));
        p = (p + 1) % key.size();
    }
    return out;
}

QString clsCrypt::StringEncrypt(const QString& inputstr) const
{
    const char* routine = "clsCrypt.StringEncrypt";
    // Length is checked first, against the URL encoder's limit, and throws the encoder's own error
    // code.
    if (inputstr.size() > clsURLutility::kMaxEncodeLength)
        throw CodecError(clsURLutility::kErrTooLong, QStringLiteral("URLUtility.URLEncode"),
                         QStringLiteral("URL parameter too long"));
    QString unmappable;
    const QByteArray clear = platform::TextFile::encodeWindows1252(inputstr, &unmappable);
    // The message never quotes the text: it is a password.
    if (!unmappable.isEmpty())
        throw CodecError(-1, QLatin1String(routine),
                         QStringLiteral("The text holds characters that cannot be stored (outside Windows-1252)"));
    // Settings are read after the text checks, so bad text is reported even when the settings are
    // also invalid.
    const CipherKey k = settingsKey(routine);
    return clsURLutility::encodeBytes(encipher(clear, k.key, k.offset));
}

QString clsCrypt::StringDecrypt(const QString& inputstr) const
{
    const CipherKey k = settingsKey("clsCrypt.StringDecrypt");
    // Settings are read on every call, so text enciphered under a different key or offset
    // deciphers to different text.
    return platform::TextFile::decodeWindows1252(decipher(clsURLutility::decodeToBytes(inputstr), k.key, k.offset));
}
