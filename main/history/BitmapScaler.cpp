/*
 * Rescales a BMP file in place by a percentage through the FreeImage API, leaving the file
 * untouched when the rounded size equals the current one. Every exit path unloads any bitmap it
 * still holds.
 */
#include "main/history/BitmapScaler.h"

#include "platform/FreeImageLibrary.h"

#include <QFile>
#include <cmath>

namespace BitmapScaler {

bool rescale(const QString& path, int percent, QString* error)
{
    const platform::FreeImageApi* fi = platform::freeImage(error);
    if (!fi)
        return false;
    const QByteArray file = QFile::encodeName(path);
    FIBITMAP* image = fi->Load(FIF_BMP, file.constData(), 0);
    if (!image) {
        *error = QStringLiteral("%1: not a readable bitmap").arg(path);
        return false;
    }
    const unsigned w = fi->GetWidth(image);
    const unsigned h = fi->GetHeight(image);
    // Each side is rounded to nearest, e.g. 33% of a 250-pixel width is 82.5, giving 82 under the
    // default ties-to-even mode.
    const int nw = int(std::lrint(double(percent) * double(w) / 100.0));
    const int nh = int(std::lrint(double(percent) * double(h) / 100.0));
    bool ok = true;
    // When neither side changes, nothing is written and the call succeeds.
    if (nw != int(w) || nh != int(h)) {
        if (nw < 1 || nh < 1) {
            fi->Unload(image);
            *error = QStringLiteral("%1: too small to rescale").arg(path);
            return false;
        }
        FIBITMAP* scaled = fi->Rescale(image, nw, nh, FILTER_BICUBIC);
        // The source is freed before checking the result, so a failed rescale leaves nothing
        // loaded.
        fi->Unload(image);
        if (!scaled) {
            *error = QStringLiteral("%1: could not be rescaled").arg(path);
            return false;
        }
        image = scaled;
        ok = fi->Save(FIF_BMP, image, file.constData(), 0);
        if (!ok)
            *error = QStringLiteral("%1: could not be written").arg(path);
    }
    fi->Unload(image);
    return ok;
}

} // namespace BitmapScaler
