// Text files as the programs read them (byte-order mark sniffing, line
// splitting, the Windows-1252 code page) and address files read line by line
// with the address taken out of each line: the lines must be those of the
// file read whole.
#include "fuzz/FuzzSupport.h"

#include "main/export/AddressExtractor.h"
#include "main/export/AddressFileReader.h"
#include "platform/TextFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QByteArray& bytes = input;
    platform::TextEncoding encoding = platform::TextEncoding::Windows1252;
    const QString text = platform::TextFile::decode(bytes, &encoding);
    const QStringList whole = platform::TextFile::splitLines(text);
    QString unmappable;
    (void)platform::TextFile::encodeWindows1252(text, &unmappable);

    AddressFileReader reader;
    if (!reader.open(fuzzsupport::writeFile(QStringLiteral("addresses.txt"), bytes)))
        fuzzsupport::fail("the address file cannot be opened");
    QStringList lines;
    QString line;
    while (reader.readLine(&line)) {
        lines << line;
        if (const auto address = AddressExtractor::extract(line); address && !address->contains(u'@'))
            fuzzsupport::fail("an address without an at-sign");
    }
    if (!reader.error().isEmpty())
        fuzzsupport::fail("reading the address file failed");
    if (reader.bytesRead() != input.size())
        fuzzsupport::fail("the address file was not read to its end");
    // UTF-16 goes through a decoder of its own that drops a second byte-order
    // mark and an odd last byte: the lines are compared for the other forms.
    if (encoding != platform::TextEncoding::Utf16LE && lines != whole)
        fuzzsupport::fail("the address file's lines differ from the file read whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
