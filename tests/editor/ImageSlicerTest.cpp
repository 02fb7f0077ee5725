// Picture to page: scaling, slices and the page that stacks them.
#include "editor/ImageSlicer.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

using namespace editortest;

namespace {

// A GIF of grey rows (Qt writes no GIF): 9-bit codes with a clear code
// every 250 pixels, so the code table never grows.
QByteArray gifBytes(int w, int h)
{
    // Writes the GIF header, then the logical screen width and height through word, which stores
    // each value as two bytes, low byte first.
    QByteArray b("GIF89a");
    auto word = [&b](int v) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    };
    word(w);
    word(h);
    b += char(0xF7); // global palette of 256 colours
    // Background colour index and pixel aspect ratio are both zero.
    b += char(0);
    b += char(0);
    // Palette entry i is the grey (i, i, i), so each pixel value y % 256 below is the grey of its
    // row.
    for (int i = 0; i < 256; ++i)
        b += QByteArray(3, char(i));
    // The image descriptor places a single frame at 0,0 covering the whole screen, and its zero
    // flag byte means no local palette and no interlacing.
    b += ',';
    word(0);
    word(0);
    word(w);
    word(h);
    b += char(0);
    b += char(8); // minimum code size
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Packs each 9-bit code into data low bit first. acc keeps fewer than 8 leftover bits between
    // calls, so adding 9 more never overflows it.
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            data += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The clear code (256) comes before the first pixel and then every 250 pixels. A
            // decoder adds one table entry per code after a clear, so 250 codes take the table
            // from 258 to 507 entries, below the 512 that would need 10-bit codes.
            if (n++ % 250 == 0)
                put(256);
            put(y % 256);
        }
    // The end-of-information code (257). Any bits still in acc are then flushed as one last
    // partial byte.
    put(257);
    if (bits > 0)
        data += char(acc & 0xFF);
    // GIF image data is stored as sub-blocks of at most 255 bytes, each preceded by its length. A
    // zero-length block ends the data and ';' ends the file.
    for (qsizetype p = 0; p < data.size(); p += 255) {
        const QByteArray block = data.mid(p, 255);
        b += char(block.size());
        b += block;
    }
    b += char(0);
    b += ';';
    return b;
}

// GIF bytes come from gifBytes; every other format is encoded by QImage into an in-memory buffer.
QByteArray pictureBytes(int w, int h, const char* format)
{
    if (qstrcmp(format, "GIF") == 0)
        return gifBytes(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    // Rows of changing colour, so a wrong cut shows in the slices.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(y % 256, (x / 4) % 256, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One conversion case and its expected result. For example, 1300x520 scaled to W 650 gives H
// 520*650/1300 = 260, which cut at S 100 gives sections "100,100,60".
struct SliceCase
{
    const char* name;
    const char* format; // "PNG", "JPG", "GIF"
    const char* file;
    int w, h;             // picture
    int W, S;             // page width, section height
    int H;                // scaled height
    const char* sections; // heights, comma-separated
};

class ImageSlices : public ::testing::TestWithParam<SliceCase>
{
};

} // namespace

// Each case converts a generated picture and checks the result's size, the slice files
// imgCrop1..n.png and the HTML page that lists them.
TEST_P(ImageSlices, ScaledAndCutAsThePageShowsThem)
{
    const SliceCase& c = GetParam();
    const QString folder = scratch(QStringLiteral("Elaboration/import àé/"));
    QDir().mkpath(folder);
    const QString picture = scratch(QStringLiteral("pics/") + QString::fromUtf8(c.file));
    writeBytes(picture, pictureBytes(c.w, c.h, c.format));

    const ImageSlicer::Result r = ImageSlicer::convert(picture, c.W, c.S, folder);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.width, c.W);
    EXPECT_EQ(r.height, c.H);
    QList<int> expected;
    for (const QString& h : QString::fromLatin1(c.sections).split(u','))
        expected << h.toInt();
    EXPECT_EQ(r.sectionHeights, expected);
    ASSERT_EQ(r.files.size(), expected.size());
    for (int j = 0; j < expected.size(); ++j) {
        EXPECT_EQ(r.files.at(j), folder + QStringLiteral("imgCrop%1.png").arg(j + 1));
        const QImage slice(r.files.at(j), "PNG");
        ASSERT_FALSE(slice.isNull()) << r.files.at(j).toStdString();
        EXPECT_EQ(slice.width(), c.W);
        EXPECT_EQ(slice.height(), expected.at(j));
    }
    // No slice file past the last expected one, so a height that is an exact multiple of S (300 at
    // 100) leaves no empty fourth slice.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("imgCrop%1.png").arg(expected.size() + 1)));

    // The page: UTF-8, one line per slice, file addresses that lead to the slices.
    ASSERT_EQ(r.page, folder + QStringLiteral("tmpTransImg.html"));
    const QString page = QString::fromUtf8(readBytes(r.page));
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    // Seven lines before the slices, one per slice, four after, plus the empty piece that follows
    // the final CRLF. Three slices give 15 pieces.
    ASSERT_EQ(lines.size(), 7 + expected.size() + 4 + 1);
    EXPECT_EQ(lines.at(3), QStringLiteral("<meta charset=\"utf-8\">"));
    for (int j = 0; j < expected.size(); ++j) {
        const QString line = lines.at(7 + j);
        const QString h = QString::number(expected.at(j));
        EXPECT_TRUE(line.startsWith(QStringLiteral("<div style='align: center; width:%1px; height:%2px; "
                                                   "PmrNoMargin:; PmrNoPadding:; PmrNoBorder:;'>")
                                        .arg(c.W)
                                        .arg(h)))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("alt='Sezione %1' width='%2' height='%3' PmrNoImgSpace "
                                                 "PmrNoImgNoBorder ")
                                      .arg(j + 1)
                                      .arg(c.W)
                                      .arg(h)));
        // Skips the five characters of "src='" and takes everything up to the next quote as the
        // address.
        const qsizetype from = line.indexOf(QStringLiteral("src='")) + 5;
        const QString src = line.mid(from, line.indexOf(u'\'', from) - from);
        EXPECT_EQ(QUrl(src).toLocalFile(), r.files.at(j));
    }
    EXPECT_EQ(lines.at(7 + expected.size()), QStringLiteral("</center>"));
}

// NarrowPictureIsEnlarged: 400x150 at width 800 gives 300. Jpeg: 1000x750 at 500 gives 375, cut as
// 150,150,75. Gif: 300x200 at 600 gives 400, four slices of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSlices,
    ::testing::Values(SliceCase{"WideDesignHalved", "PNG", "design.png", 1300, 520, 650, 100, 260, "100,100,60"},
                      SliceCase{"ExactMultipleHasNoEmptySlice", "PNG", "exact.png", 650, 300, 650, 100, 300,
                                "100,100,100"},
                      SliceCase{"ShorterThanOneSection", "PNG", "short.png", 650, 80, 650, 100, 80, "80"},
                      SliceCase{"NarrowPictureIsEnlarged", "PNG", "narrow.png", 400, 150, 800, 100, 300, "100,100,100"},
                      SliceCase{"Jpeg", "JPG", "foto.jpeg", 1000, 750, 500, 150, 375, "150,150,75"},
                      SliceCase{"JpegUpperCaseName", "JPG", "FOTO.JPG", 700, 350, 700, 200, 350, "200,150"},
                      SliceCase{"Gif", "GIF", "anim.gif", 300, 200, 600, 100, 400, "100,100,100,100"},
                      SliceCase{"HalfPixelHeightRoundsToEven", "PNG", "odd.png", 400, 5, 500, 100, 6, "6"}),
    testsupport::CaseName());

// A null bytes function writes no file, which is how the Missing case arises.
struct RefusalCase
{
    const char* name;
    const char* file;
    QByteArray (*bytes)();
    int W;
    ImageSlicer::Failure failure;
};

class ImageRefusals : public ::testing::TestWithParam<RefusalCase>
{
};

// Every refusal must report its failure kind with a non-empty message and leave the output folder
// without files.
TEST_P(ImageRefusals, ToldAndNothingWritten)
{
    const RefusalCase& c = GetParam();
    const QString folder = scratch(QStringLiteral("Elaboration/refused/"));
    QDir().mkpath(folder);
    const QString picture = scratch(QStringLiteral("pics/") + QString::fromLatin1(c.file));
    if (c.bytes)
        writeBytes(picture, c.bytes());
    const ImageSlicer::Result r = ImageSlicer::convert(picture, c.W, 100, folder);
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// TallStripScaledUp: a 2x4000 strip at width 4000 would scale to 4000*4000/2 = 8,000,000 pixels
// high.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageRefusals,
    ::testing::Values(RefusalCase{"Missing", "none.png", nullptr, 650, ImageSlicer::Failure::Missing},
                      RefusalCase{"BitmapExtension", "picture.bmp", [] { return pictureBytes(10, 10, "BMP"); }, 650,
                                  ImageSlicer::Failure::Unsupported},
                      RefusalCase{"NoExtension", "picture", [] { return pictureBytes(10, 10, "PNG"); }, 650,
                                  ImageSlicer::Failure::Unsupported},
                      RefusalCase{"TextNamedPng", "notes.png", [] { return QByteArrayLiteral("just some words"); }, 650,
                                  ImageSlicer::Failure::Unsupported},
                      RefusalCase{"TruncatedPng", "cut.png", [] { return pictureBytes(300, 300, "PNG").left(80); }, 650,
                                  ImageSlicer::Failure::Undecodable},
                      // A GIF whose header claims 65535 x 65535 pixels is refused before decoding.
                      RefusalCase{"HugeGif", "huge.gif",
                                  [] {
                                      // Bytes 6 to 9 are the logical screen width and height
                                      // written by gifBytes. Setting them all to 0xFF gives 65535
                                      // x 65535, while the frame itself stays 4x4.
                                      QByteArray b = pictureBytes(4, 4, "GIF");
                                      b[6] = char(0xFF), b[7] = char(0xFF), b[8] = char(0xFF), b[9] = char(0xFF);
                                      return b;
                                  },
                                  650, ImageSlicer::Failure::TooLarge},
                      // A narrow, very tall strip would become a page too large to hold.
                      RefusalCase{"TallStripScaledUp", "strip.png", [] { return pictureBytes(2, 4000, "PNG"); }, 4000,
                                  ImageSlicer::Failure::TooLarge},
                      RefusalCase{"WidthPastTheBound", "ok.png", [] { return pictureBytes(10, 10, "PNG"); }, 4001,
                                  ImageSlicer::Failure::BadSize}),
    testsupport::CaseName());

// leadingNumber reads the number at the start of the text after leading blanks and returns 0 when
// there is none. "1e3" stops at the e and "12,5" at the comma. wholePixels rounds halves to the
// even neighbour: 650.5 gives 650 and 651.5 gives 652.
TEST(ImageSlicerFields, LeadingNumbersAndRounding)
{
    struct
    {
        const char* text;
        double value;
    } const numbers[] = {{"650", 650}, {"  650px", 650}, {"650.5", 650.5}, {".5", 0.5}, {"abc", 0},
                         {"", 0},      {"-50", -50},     {"1e3", 1},       {"12,5", 12}};
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(ImageSlicer::leadingNumber(QString::fromLatin1(n.text)), n.value) << n.text;
    EXPECT_EQ(ImageSlicer::wholePixels(650.5), 650);
    EXPECT_EQ(ImageSlicer::wholePixels(651.5), 652);
    EXPECT_EQ(ImageSlicer::scaledHeight(1300, 520, 650), 260);
    EXPECT_EQ(ImageSlicer::sectionHeights(0, 100), QList<int>{});
}

// The first run cuts 450 rows into five slices and the second cuts 150 rows into two. imgCrop2
// must then hold the new 50-row slice, and the page must name only the two new slices.
TEST(ImageSlicerRerun, ASecondRunInTheSameFolderReplacesTheFiles)
{
    const QString folder = scratch(QStringLiteral("Elaboration/again/"));
    QDir().mkpath(folder);
    const QString picture = scratch(QStringLiteral("pics/a.png"));
    writeBytes(picture, pictureBytes(650, 450, "PNG"));
    ASSERT_TRUE(ImageSlicer::convert(picture, 650, 100, folder).ok());
    writeBytes(picture, pictureBytes(650, 150, "PNG"));
    const ImageSlicer::Result r = ImageSlicer::convert(picture, 650, 100, folder);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.sectionHeights, (QList<int>{100, 50}));
    EXPECT_EQ(QImage(folder + QStringLiteral("imgCrop2.png")).height(), 50);
    EXPECT_EQ(QString::fromUtf8(readBytes(r.page)).count(QStringLiteral("imgCrop")), 4); // class and name, twice
}
