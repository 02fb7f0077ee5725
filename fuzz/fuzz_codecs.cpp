// The codecs of the suite: Base64 of embedded files, percent-encoding of web
// addresses, the stored-password cipher, the Windows-1252 and UTF-16 forms of
// text files. Whatever is encoded must decode to itself.
#include "fuzz/FuzzSupport.h"

#include "common/CodecError.h"
#include "common/clsBase64.h"
#include "common/clsCrypt.h"
#include "common/clsURLutility.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QByteArray& bytes = input;
    const QString latin = QString::fromLatin1(bytes);
    const QString utf8 = QString::fromUtf8(bytes);

    QString error;
    (void)clsBase64::decode(latin, &error);
    const auto back = clsBase64::decode(clsBase64::encode(bytes), &error);
    if (!back || *back != bytes)
        fuzzsupport::fail("Base64 did not give the bytes back");

    if (clsURLutility::decodeToBytes(clsURLutility::encodeBytes(bytes)) != bytes ||
        clsURLutility::decodeToBytes(clsURLutility::encodeBytes(bytes, true), true) != bytes)
        fuzzsupport::fail("percent-encoding did not give the bytes back");
    const clsURLutility url;
    try {
        (void)url.URLDecode(utf8, true);
        (void)url.URLEncode(utf8, true);
    } catch (const CodecError&) {
    }

    // The stored form works modulo 255, so a zero byte comes back as 255: a
    // password never holds one.
    QByteArray clear = bytes;
    clear.replace('\0', QByteArray());
    const QByteArray key(clsCrypt::kDefaultKey);
    for (int offset : {1, clsCrypt::kDefaultOffset, 254})
        if (clsCrypt::decipher(clsCrypt::encipher(clear, key, offset), key, offset) != clear)
            fuzzsupport::fail("the cipher did not give the bytes back");
    const clsCrypt crypt;
    try {
        (void)crypt.StringDecrypt(latin);
        (void)crypt.StringEncrypt(latin.left(64));
    } catch (const CodecError&) {
    }

    const QString ansi = platform::TextFile::decodeWindows1252(bytes);
    if (platform::TextFile::encodeWindows1252(ansi) != bytes)
        fuzzsupport::fail("Windows-1252 did not give the bytes back");
    platform::TextEncoding encoding = platform::TextEncoding::Windows1252;
    if (platform::TextFile::decode(platform::TextFile::encodeUtf16(utf8, true), &encoding) != utf8 ||
        encoding != platform::TextEncoding::Utf16LE)
        fuzzsupport::fail("UTF-16 did not give the text back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
