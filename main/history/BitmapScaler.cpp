#include "main/history/BitmapScaler.h"

#include <FreeImage.h>

#include <QFile>
#include <cmath>

namespace BitmapScaler {

namespace {

struct Library
{
    Library() { FreeImage_Initialise(FALSE); }
    ~Library() { FreeImage_DeInitialise(); }
};

} // namespace

bool rescale(const QString& path, int percent, QString* error)
{
    static Library library;
    const QByteArray file = QFile::encodeName(path);
    FIBITMAP* image = FreeImage_Load(FIF_BMP, file.constData(), 0);
    if (!image) {
        *error = QStringLiteral("%1: not a readable bitmap").arg(path);
        return false;
    }
    const unsigned w = FreeImage_GetWidth(image);
    const unsigned h = FreeImage_GetHeight(image);
    const int nw = int(std::lrint(double(percent) * double(w) / 100.0));
    const int nh = int(std::lrint(double(percent) * double(h) / 100.0));
    bool ok = true;
    if (nw != int(w) || nh != int(h)) {
        if (nw < 1 || nh < 1) {
            FreeImage_Unload(image);
            *error = QStringLiteral("%1: too small to rescale").arg(path);
            return false;
        }
        FIBITMAP* scaled = FreeImage_Rescale(image, nw, nh, FILTER_BICUBIC);
        FreeImage_Unload(image);
        if (!scaled) {
            *error = QStringLiteral("%1: could not be rescaled").arg(path);
            return false;
        }
        image = scaled;
        ok = FreeImage_Save(FIF_BMP, image, file.constData(), 0);
        if (!ok)
            *error = QStringLiteral("%1: could not be written").arg(path);
    }
    FreeImage_Unload(image);
    return ok;
}

} // namespace BitmapScaler
