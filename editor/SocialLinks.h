#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The social links of the editor: the user's page addresses on nine
// networks, kept in "Social.dll" (data folder; UTF-16 with byte-order mark,
// one address a line in network order), the icon file names of the folder
// "Icone Social/" (design "01"-"20", size, network word; ".jpg" shown in the
// window, ".png" placed in the message) and the linked icon inserted into
// the message.
class SocialLinks
{
public:
    struct Network
    {
        QString caption;     // tab caption
        QString labelSuffix; // after the "page address" text
        QString word;        // in the icon file names
        QString homePage;    // the address field's text before the user's own
    };
    static const QList<Network>& networks();
    static constexpr int Designs = 20;
    static constexpr const char* FileName = "Social.dll";
    // "16x16", "32x32", "48x48", "64x64".
    static const QStringList& sizes();

    // "07_32x32_vimeo.png" for design 7, "32x32", Vimeo, "png".
    static QString iconName(int design, const QString& size, int network, const QString& extension);
    // The name with its size (characters 4 to 8) replaced.
    static QString withSize(const QString& name, const QString& size);
    // The network an icon name belongs to, or -1.
    static int networkOf(const QString& name);
    // Every ".jpg" of the name replaced by ".png".
    static QString pngOf(const QString& name);

    // The linked icon: the address escaped for its attribute; the icon as the
    // full path of the folder's ".png" file.
    static QString linkHtml(const QString& address, const QString& iconFolder, const QString& pngName);

    // The addresses of the file, at most nine; *complete false when the file
    // holds fewer than nine lines (the missing ones are left out of the list).
    static QStringList read(const QString& path, bool* complete = nullptr, QString* error = nullptr);
    // Replaces the file with the nine addresses (missing ones empty).
    static bool write(const QString& path, const QStringList& addresses, QString* error = nullptr);
};
