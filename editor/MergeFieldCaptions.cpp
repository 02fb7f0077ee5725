/*
 * Overwrites bVAR's caption for each non-blank line among the file's first nine; if the file
 * cannot be read, the function returns false before anything changes.
 */
#include "editor/MergeFieldCaptions.h"

#include "editor/bVAR.h"
#include "platform/TextFile.h"

namespace MergeFieldCaptions {

bool CaricaNomiCampi(const QString& path, QString* error)
{
    QStringList lines;
    if (!platform::TextFile::readLines(path, &lines, error))
        return false;
    for (int n = 1; n <= 9 && n <= lines.size(); ++n) {
        const QString caption = lines.at(n - 1).trimmed();
        if (!caption.isEmpty())
            bVAR::xxxCampo(n) = caption;
    }
    return true;
}

} // namespace MergeFieldCaptions
