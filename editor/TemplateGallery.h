#pragma once

#include <QList>
#include <QString>

// The ready-made message pages of the data folder's "Template/" folder, in
// its two galleries "Simple" and "Professional". A thumbnail is a picture
// directly in a gallery folder (extension BMP, JPG or GIF in any letter
// case); its page lies in the folder named like the thumbnail without its
// extension, under the last three characters of that name followed by
// ".HTML": Modello012.jpg shows Modello012/012.HTML.
class TemplateGallery
{
public:
    struct Item
    {
        QString thumbnail; // full path of the picture
        QString page;      // full path of the page ("" when it does not exist)
    };

    // Thumbnails of one gallery folder in file-name order; other files are
    // skipped. A missing folder gives none.
    static QList<Item> list(const QString& galleryFolder);
    // Number of files in the folder (every file counts for the progress).
    static int fileCount(const QString& galleryFolder);
    static bool isThumbnail(const QString& fileName);

    // The page path of a thumbnail path by the rule above; when that exact
    // name does not exist, a file whose name differs only in letter case.
    static QString pagePath(const QString& thumbnail);

    // Copies the galleries shipped in the program folder ("Template/") into
    // the data folder's template folder: a gallery folder that is missing or
    // empty gets the shipped one; nothing present is replaced. Returns the
    // galleries copied.
    static QStringList provision(const QString& shippedFolder, const QString& templateFolder, QString* error = nullptr);

    static QStringList galleries() { return {QStringLiteral("Simple"), QStringLiteral("Professional")}; }
};
