#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Turns one picture into an e-mail page of stacked slices: the picture is
// scaled to the page width W (keeping its proportions), cut into
// horizontal sections S pixels high (the last one shorter), each saved as
// "imgCrop<n>.png" in a folder, and a page "tmpTransImg.html" (UTF-8) that
// stacks them centred is written beside them. Decoding, scaling and PNG
// encoding are FreeImage's; files are read and written by us, so any folder
// name works. Sizes are bounded, so no picture exhausts memory.
class ImageSlicer
{
public:
    static constexpr int MinWidth = 400;
    static constexpr int MaxWidth = 4000;
    static constexpr int MinSection = 100;
    static constexpr int MaxSections = 10000;
    static constexpr qint64 MaxSourcePixels = 60'000'000;
    static constexpr qint64 MaxScaledPixels = 50'000'000;
    static constexpr const char* PageName = "tmpTransImg.html";

    enum class Failure {
        None,
        Missing,     // no such file
        Unsupported, // not a PNG, GIF or JPEG picture
        Undecodable, // the picture cannot be decoded
        TooLarge,    // the picture or the scaled page passes the bounds
        BadSize,     // width or section height out of range
        WriteFailed, // a slice or the page cannot be written
    };

    struct Result
    {
        Failure failure = Failure::None;
        QString error; // the file and the reason, for the user
        int sourceWidth = 0, sourceHeight = 0;
        int width = 0, height = 0; // of the scaled picture
        QList<int> sectionHeights; // top section first
        QStringList files;         // the slices written
        QString page;              // the page written
        bool ok() const { return failure == Failure::None; }
    };

    // The number a field starts with (blanks skipped, "." as decimal point); 0 when none.
    static double leadingNumber(const QString& text);
    // Whole pixels of a number: rounded to the nearest, halves to the even one.
    static int wholePixels(double value);
    // Height of a picture w x h scaled to width W.
    static int scaledHeight(int w, int h, int W);
    // Heights of the sections of a picture H high cut every S pixels.
    static QList<int> sectionHeights(int H, int S);
    // png, gif, jpg, jpeg (any letter case).
    static bool supportedExtension(const QString& path);

    // Scales, slices and writes the slices and the page into folder (which
    // must exist). Files of the same names already there are replaced.
    static Result convert(const QString& picture, int W, int S, const QString& folder);

    // The page that stacks the slices (folder ends with "/").
    static QString pageHtml(const QString& folder, int W, const QList<int>& heights);
};
