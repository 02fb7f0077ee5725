/*
 * Checks clsURLutility's percent encoding both ways: empty input, characters that must always be
 * escaped, the 2048-character limit on encoding, the plus-for-blank flags, code-page bytes with a
 * substitute, and broken escapes that decoding leaves alone. Round trips cover bytes 1 to 255,
 * both as text and through the byte-level encodeBytes and decodeToBytes pair.
 */
#include "common/clsURLutility.h"

#include "platform/TextFile.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

TEST(UrlCodec, EmptyTextBothWays)
{
    clsURLutility url;
    EXPECT_EQ(url.URLEncode(QString()), QString());
    EXPECT_EQ(url.URLDecode(QString()), QString());
}

TEST(UrlCodec, PercentAndBlankAreAlwaysEscaped)
{
    clsURLutility url;
    EXPECT_EQ(url.URLEncode(QStringLiteral("50% off")), QStringLiteral("50%25%20off"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("50%25%20off")), QStringLiteral("50% off"));
    // Encoding then decoding %41 must give back the literal text, so the percent sign is escaped
    // rather than taken as an escape already present.
    EXPECT_EQ(url.URLDecode(url.URLEncode(QStringLiteral("%41"))), QStringLiteral("%41"));
}

TEST(UrlCodec, QueryCharactersAreEscaped)
{
    clsURLutility url;
    const QString encoded = url.URLEncode(QStringLiteral("a&b=c?d#e+f/g"));
    for (QChar c : {u'&', u'=', u'?', u'#', u'+', u'/'})
        EXPECT_FALSE(encoded.contains(c)) << encoded.toStdString();
    // It stands as a query value that a web server reads back unchanged.
    QUrlQuery query(QStringLiteral("text=") + encoded + QStringLiteral("&x=1"));
    // Reading the value back through QUrlQuery gives the original only because none of the
    // separators survive in raw form.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), QStringLiteral("a&b=c?d#e+f/g"));
}

TEST(UrlCodec, EveryAnsiCharacterRoundTrips)
{
    QByteArray bytes;
    for (int b = 1; b <= 255; ++b)
        bytes.append(static_cast<char>(b));
    // Byte 0 is left out of the loop. The remaining 255 bytes are decoded as Windows-1252, so the
    // text holds every character that the code page maps those bytes to.
    const QString text = platform::TextFile::decodeWindows1252(bytes);
    clsURLutility url;
    EXPECT_EQ(url.URLDecode(url.URLEncode(text)), text);
    EXPECT_EQ(url.URLDecode(url.URLEncode(text, true), true), text);
    EXPECT_EQ(clsURLutility::decodeToBytes(clsURLutility::encodeBytes(bytes)), bytes);
}

TEST(UrlCodec, LengthLimit)
{
    clsURLutility url;
    // The limit is on the input length: 2048 characters pass through unchanged and 2049 throw a
    // CodecError.
    EXPECT_EQ(url.URLEncode(QString(2048, u'a')), QString(2048, u'a'));
    try {
        url.URLEncode(QString(2049, u'a'));
        FAIL() << "no error raised";
    } catch (const CodecError& e) {
        EXPECT_EQ(e.number(), -2147166464);
        EXPECT_EQ(e.source(), QStringLiteral("URLUtility.URLEncode"));
        EXPECT_EQ(e.description(), QStringLiteral("URL parameter too long"));
    }
    // Decoding has no limit.
    EXPECT_EQ(url.URLDecode(QString(5000, u'b')).size(), 5000);
}

TEST(UrlCodec, PlusAndBlankFlags)
{
    clsURLutility url;
    EXPECT_EQ(url.URLEncode(QStringLiteral("a+b c")), QStringLiteral("a%2Bb%20c"));
    EXPECT_EQ(url.URLEncode(QStringLiteral("a+b c"), true), QStringLiteral("a%2Bb+c"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("a+b%2Bc")), QStringLiteral("a+b+c"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("a+b%2Bc"), true), QStringLiteral("a b+c"));
}

TEST(UrlCodec, AnsiBytesAndSubstitutes)
{
    clsURLutility url;
    // Each character becomes one code-page byte rather than UTF-8, so two characters give two
    // escapes. Decoding accepts lower-case hex as well.
    EXPECT_EQ(url.URLEncode(QStringLiteral("è€")), QStringLiteral("%E8%80"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("%e8%80")), QStringLiteral("è€"));
    // Not in the code page: the code page's substitute.
    EXPECT_EQ(url.URLEncode(QStringLiteral("Ж")), QStringLiteral("%3F"));
}

TEST(UrlCodec, BrokenEscapesStayAsTheyAre)
{
    clsURLutility url;
    EXPECT_EQ(url.URLDecode(QStringLiteral("100%")), QStringLiteral("100%"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("%zz%4")), QStringLiteral("%zz%4"));
    EXPECT_EQ(url.URLDecode(QStringLiteral("%41%4")), QStringLiteral("A%4"));
}

} // namespace
