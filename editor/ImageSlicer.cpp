/*
 * Cuts a picture into a column of PNG strips and builds a page that shows them. convert checks the
 * arguments and the file, then decodes the picture with FreeImage, which is loaded on first use.
 * It refuses pictures that are too large, first from the header and again after scaling to width
 * W. It writes each strip as imgCrop<j>.png in the folder, and writes the page that stacks the
 * strips last. The static helpers supply the rounding, scaled height, strip heights and page text.
 * Each failure returns early with a Failure kind and a message.
 */
#include "editor/ImageSlicer.h"

#include "platform/FreeImageLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The last message FreeImage reported on this thread; convert clears it before the full decode and
// appends it to the failure text.
thread_local QString t_freeImageMessage;

void freeImageMessage(FREE_IMAGE_FORMAT, const char* message)
{
    t_freeImageMessage = QString::fromLocal8Bit(message);
}

// FreeImage, loaded on first use with its messages routed to this thread's
// last message; nullptr with *error set when it cannot be loaded.
const platform::FreeImageApi* initialiseFreeImage(QString* error)
{
    const platform::FreeImageApi* fi = platform::freeImage(error);
    static std::once_flag once;
    // The handler is installed once per process by whichever thread first gets the library; the
    // thread-local text keeps the messages of conversions on different threads apart.
    if (fi)
        std::call_once(once, [fi] { fi->SetOutputMessage(freeImageMessage); });
    return fi;
}

struct BitmapDeleter
{
    void operator()(FIBITMAP* b) const { platform::freeImage()->Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter
{
    void operator()(FIMEMORY* m) const { platform::freeImage()->CloseMemory(m); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// Width and height from a GIF's screen descriptor (its decoder has no header-only load).
bool gifSize(const QByteArray& bytes, qint64* w, qint64* h)
{
    if (bytes.size() < 10)
        return false;
    // Bytes 6 to 9 hold the screen width and height, low byte first: 0x40 0x01 0xF0 0x00 gives 320
    // x 240.
    const auto b = reinterpret_cast<const uchar*>(bytes.constData());
    *w = b[6] | (b[7] << 8);
    *h = b[8] | (b[9] << 8);
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // The old file is removed first; QSaveFile writes to a temporary file and renames it on
    // commit, so a failed write leaves no partial file under the final name.
    QFile::remove(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

} // namespace

double ImageSlicer::leadingNumber(const QString& text)
{
    // Reads the number a text starts with: " 12.5px" gives 12.5, ".5em" gives 0.5, and "px" or an
    // empty text gives 0; a non-finite value also gives 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*([-+]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const QRegularExpressionMatch m = lead.match(text);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(1).toDouble();
    return std::isfinite(v) ? v : 0;
}

int ImageSlicer::wholePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Clamping to ±1e9 keeps the result inside int range; with default rounding 2.5 becomes 2 and
    // 3.5 becomes 4.
    const double r = std::nearbyint(std::clamp(value, -1e9, 1e9)); // default rounding: halves to even
    return int(r);
}

int ImageSlicer::scaledHeight(int w, int h, int W)
{
    if (w <= 0 || h <= 0 || W <= 0)
        return 0;
    // Keeps the aspect ratio at width W: 800 x 600 at W 500 gives 500 / (800 / 600) = 375; a
    // result that rounds to 0 is raised to 1.
    return std::max(1, wholePixels(double(W) / (double(w) / double(h))));
}

QList<int> ImageSlicer::sectionHeights(int H, int S)
{
    QList<int> out;
    if (H <= 0 || S <= 0)
        return out;
    // y is 64-bit so y + S cannot overflow; H 1000 with S 300 gives 300, 300, 300, 100.
    for (qint64 y = 0; y < H; y += S)
        out << int(std::min<qint64>(S, H - y));
    return out;
}

bool ImageSlicer::supportedExtension(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("png") || ext == QLatin1String("gif") || ext == QLatin1String("jpg") ||
           ext == QLatin1String("jpeg");
}

QString ImageSlicer::pageHtml(const QString& folder, int W, const QList<int>& heights)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    for (const char* l :
         {"<!doctype html>", "<html>", "<head>", "<meta charset=\"utf-8\">", "</head>", "<body>", "<center>"})
        s += QString::fromLatin1(l) + crlf;
    const QString w = QString::number(W);
    for (int j = 1; j <= heights.size(); ++j) {
        const QString n = QString::number(j);
        const QString h = QString::number(heights.at(j - 1));
        // Each strip is referenced by an absolute file URL; an apostrophe would end the
        // single-quoted attribute, so it becomes %27.
        QString url = QUrl::fromLocalFile(folder + QStringLiteral("imgCrop") + n + QStringLiteral(".png"))
                          .toString(QUrl::FullyEncoded);
        url.replace(u'\'', QStringLiteral("%27"));
        // Each strip sits in a div with the image's own width and height, and its alt text carries
        // the strip number.
        s += QStringLiteral("<div style='align: center; width:") + w + QStringLiteral("px; height:") + h +
             QStringLiteral("px; PmrNoMargin:; PmrNoPadding:; PmrNoBorder:;'>") +
             QStringLiteral("<img class='imgCrop' src='") + url + QStringLiteral("' alt='Sezione ") + n +
             QStringLiteral("' ") + QStringLiteral("width='") + w + QStringLiteral("' height='") + h +
             QStringLiteral("' ") + QStringLiteral("PmrNoImgSpace PmrNoImgNoBorder ") +
             QStringLiteral("style='PmrNoMargin:; PmrNoPadding:; PmrNoBorder:;' ") + QStringLiteral(">") +
             QStringLiteral("</div>") + crlf;
    }
    // The empty last entry ends the page with one more CR LF.
    for (const char* l : {"</center>", "</body>", "</html>", ""})
        s += QString::fromLatin1(l) + crlf;
    return s;
}

ImageSlicer::Result ImageSlicer::convert(const QString& picture, int W, int S, const QString& given)
{
    Result r;
    // The folder gets a trailing slash so file names can be appended to it directly.
    const QString folder = given.endsWith(u'/') ? given : given + u'/';
    auto fail = [&r](Failure f, const QString& why) {
        r.failure = f;
        r.error = why;
        return r;
    };
    QString unavailable;
    const platform::FreeImageApi* fi = initialiseFreeImage(&unavailable);
    if (!fi)
        return fail(Failure::Undecodable, unavailable);
    const QString shown = QDir::toNativeSeparators(picture);
    // The sizes are checked before the file is touched; W must lie between 1 and MaxWidth and S
    // must be at least 1.
    if (W < 1 || W > MaxWidth || S < 1)
        return fail(Failure::BadSize, QStringLiteral("Width %1 / section height %2").arg(W).arg(S));
    if (!QFileInfo(picture).isFile())
        return fail(Failure::Missing, shown);
    if (!supportedExtension(picture))
        return fail(Failure::Unsupported, shown);
    QFile in(picture);
    if (!in.open(QIODevice::ReadOnly))
        return fail(Failure::Undecodable, shown + QStringLiteral(": ") + in.errorString());
    QByteArray bytes = in.readAll();
    in.close();

    // The memory stream reads bytes in place, so bytes is cleared only after mem has been closed,
    // once the full decode is done.
    Memory mem(fi->OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size())));
    const FREE_IMAGE_FORMAT fif = mem ? fi->GetFileTypeFromMemory(mem.get(), 0) : FIF_UNKNOWN;
    // The content decides the format, not the extension: a ".png" file holding a JPEG is decoded
    // as JPEG, while one holding another format is refused.
    if (fif != FIF_PNG && fif != FIF_GIF && fif != FIF_JPEG)
        return fail(Failure::Unsupported, shown);

    // The size first, from the header only: a huge picture is refused before it is decoded.
    qint64 w = 0, h = 0;
    if (fif == FIF_GIF) {
        gifSize(bytes, &w, &h);
    } else {
        fi->SeekMemory(mem.get(), 0, SEEK_SET);
        Bitmap head(fi->LoadFromMemory(fif, mem.get(), FIF_LOAD_NOPIXELS));
        if (head) {
            w = fi->GetWidth(head.get());
            h = fi->GetHeight(head.get());
        }
    }
    if (w <= 0 || h <= 0)
        return fail(Failure::Undecodable, shown);
    // w and h are 64-bit, so the product cannot overflow: 40000 x 40000 is compared as 1.6e9.
    if (w * h > MaxSourcePixels)
        return fail(Failure::TooLarge, QStringLiteral("%1: %2 x %3").arg(shown).arg(w).arg(h));

    fi->SeekMemory(mem.get(), 0, SEEK_SET);
    t_freeImageMessage.clear();
    // JPEG is decoded in accurate mode; the other formats use the default flags.
    Bitmap source(fi->LoadFromMemory(fif, mem.get(), fif == FIF_JPEG ? JPEG_ACCURATE : 0));
    if (!source || !fi->HasPixels(source.get()))
        return fail(Failure::Undecodable,
                    t_freeImageMessage.isEmpty() ? shown : shown + QStringLiteral(": ") + t_freeImageMessage);
    r.sourceWidth = int(fi->GetWidth(source.get()));
    r.sourceHeight = int(fi->GetHeight(source.get()));
    mem.reset();
    bytes.clear();

    const int H = scaledHeight(r.sourceWidth, r.sourceHeight, W);
    // The limits apply to the scaled result: 1000 x 20000 at W 500 gives H 10000, and with S 300
    // that is (10000 + 299) / 300 = 34 strips, the ceiling of H / S.
    if (qint64(W) * H > MaxScaledPixels || (H + qint64(S) - 1) / S > MaxSections)
        return fail(Failure::TooLarge, QStringLiteral("%1: %2 x %3").arg(shown).arg(W).arg(H));

    const bool transparent = fi->IsTransparent(source.get());
    // A transparent picture keeps its alpha channel in 32 bits and any other picture becomes
    // 24-bit, so every strip is cut from one of these two layouts.
    Bitmap colour(transparent ? fi->ConvertTo32Bits(source.get()) : fi->ConvertTo24Bits(source.get()));
    source.reset();
    if (!colour)
        return fail(Failure::Undecodable, shown);
    Bitmap scaled;
    // Rescaling is skipped when the size already matches; otherwise Lanczos3 resampling is used,
    // and a failed rescale is reported as too large.
    if (r.sourceWidth == W && r.sourceHeight == H)
        scaled = std::move(colour);
    else
        scaled.reset(fi->Rescale(colour.get(), W, H, FILTER_LANCZOS3));
    colour.reset();
    if (!scaled)
        return fail(Failure::TooLarge, QStringLiteral("%1: %2 x %3").arg(shown).arg(W).arg(H));
    r.width = int(fi->GetWidth(scaled.get()));
    r.height = int(fi->GetHeight(scaled.get()));

    const QList<int> heights = sectionHeights(r.height, S);
    int y = 0;
    for (int j = 1; j <= heights.size(); ++j) {
        const int sh = heights.at(j - 1);
        // Copy takes the rows from y up to, but not including, y + sh, so neighbouring strips join
        // without overlap.
        Bitmap section(fi->Copy(scaled.get(), 0, y, r.width, y + sh));
        y += sh;
        const QString path = folder + QStringLiteral("imgCrop") + QString::number(j) + QStringLiteral(".png");
        Memory out(fi->OpenMemory(nullptr, 0));
        BYTE* data = nullptr;
        DWORD size = 0;
        // The PNG is built in memory and its buffer is borrowed through AcquireMemory; out still
        // owns the buffer, which lasts until out is closed at the end of the iteration.
        if (!section || !out || !fi->SaveToMemory(FIF_PNG, section.get(), out.get(), PNG_Z_BEST_COMPRESSION) ||
            !fi->AcquireMemory(out.get(), &data, &size))
            return fail(Failure::WriteFailed, QDir::toNativeSeparators(path));
        QString why;
        if (!writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &why))
            return fail(Failure::WriteFailed, why);
        // r.files grows strip by strip, so a later failure returns the paths already written.
        r.files << path;
    }
    r.sectionHeights = heights;

    // The page is written after every strip, so r.page is set only when all its pictures exist.
    const QString page = folder + QLatin1String(PageName);
    QString why;
    if (!writeFile(page, pageHtml(folder, r.width, heights).toUtf8(), &why))
        return fail(Failure::WriteFailed, why);
    r.page = page;
    return r;
}
