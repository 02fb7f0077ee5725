/*
 * Works with three things. The first is a fixed table of networks, whose index is shared by the
 * address file and the icon names. The second is icon file names of the form
 * design_size_word.extension, built and taken apart by fixed character positions. The third is the
 * address file, read as at most one line per network and written back as one line per network.
 */
#include "editor/SocialLinks.h"

#include "messagefile/HtmlDocument.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

const QList<SocialLinks::Network>& SocialLinks::networks()
{
    // The order of this table is the line order of the address file and the index that iconName
    // and networkOf use.
    static const QList<Network> list{
        {QStringLiteral("Facebook"), QStringLiteral(" Facebook"), QStringLiteral("facebook"),
         QStringLiteral("https://www.facebook.com/")},
        {QStringLiteral("Twitter"), QStringLiteral(" Twitter"), QStringLiteral("twitter"),
         QStringLiteral("https://twitter.com/")},
        {QStringLiteral("Google+"), QStringLiteral(" Google+"), QStringLiteral("google"),
         QStringLiteral("https://plus.google.com/")},
        {QStringLiteral("LinkedIn"), QStringLiteral(" LinkedIn"), QStringLiteral("linkedin"),
         QStringLiteral("https://www.linkedin.com/")},
        {QStringLiteral("YouTube"), QStringLiteral(" Youtube"), QStringLiteral("youtube"),
         QStringLiteral("https://www.youtube.com/")},
        {QStringLiteral("Flickr"), QStringLiteral(" Flickr"), QStringLiteral("flickr"),
         QStringLiteral("https://www.flickr.com/")},
        {QStringLiteral("Tumblr"), QStringLiteral(" Tumblr"), QStringLiteral("tumblr"),
         QStringLiteral("https://www.tumblr.com/")},
        {QStringLiteral("Vimeo"), QStringLiteral(" Vimeo"), QStringLiteral("vimeo"),
         QStringLiteral("https://vimeo.com/")},
        {QStringLiteral("Myspace"), QStringLiteral(" Myspace"), QStringLiteral("myspace"),
         QStringLiteral("https://myspace.com/")},
    };
    return list;
}

const QStringList& SocialLinks::sizes()
{
    // Every size is five characters long, which withSize and networkOf rely on.
    static const QStringList list{QStringLiteral("16x16"), QStringLiteral("32x32"), QStringLiteral("48x48"),
                                  QStringLiteral("64x64")};
    return list;
}

QString SocialLinks::iconName(int design, const QString& size, int network, const QString& extension)
{
    // An index outside the table gives an empty name.
    if (network < 0 || network >= networks().size())
        return {};
    return QStringLiteral("%1_%2_%3.%4")
        .arg(design, 2, 10, QLatin1Char('0'))
        .arg(size, networks().at(network).word, extension);
}

QString SocialLinks::withSize(const QString& name, const QString& size)
{
    if (name.size() < 8)
        return name;
    // Characters 0-2 hold the design and an underscore, and characters 3-7 hold the size:
    // "07_32x32_x.png" with "16x16" gives "07_16x16_x.png".
    return name.left(3) + size + name.mid(8);
}

int SocialLinks::networkOf(const QString& name)
{
    // Skips the nine characters of design, size and underscores and takes the rest up to the last
    // dot: "07_32x32_word.png" gives "word". With no dot, left(-1) keeps the whole rest, so the
    // whole rest is compared.
    const QString rest = name.mid(9);
    const QString word = rest.left(rest.lastIndexOf(u'.'));
    for (int i = 0; i < networks().size(); ++i)
        if (networks().at(i).word == word)
            return i;
    return -1;
}

QString SocialLinks::pngOf(const QString& name)
{
    QString s = name;
    // The match is case-sensitive, so ".JPG" is left unchanged.
    s.replace(QStringLiteral(".jpg"), QStringLiteral(".png"));
    return s;
}

QString SocialLinks::linkHtml(const QString& address, const QString& iconFolder, const QString& pngName)
{
    return QStringLiteral("<a href=\"") + HtmlDocument::escape(address.trimmed()) + QStringLiteral("\">") +
           QStringLiteral("<img src=\"") + HtmlDocument::escape(iconFolder + pngName) +
           QStringLiteral("\" border=\"0\" />") + QStringLiteral("</a>");
}

QStringList SocialLinks::read(const QString& path, bool* complete, QString* error)
{
    // Cleared first so every early return reports an incomplete file.
    if (complete)
        *complete = false;
    // A missing file is no error: the result is an empty list with no reason.
    if (!QFileInfo(path).isFile())
        return {};
    const platform::TextReadResult text = platform::TextFile::read(path);
    if (!text.ok) {
        if (error)
            *error = text.error;
        return {};
    }
    // Lines past the ninth are ignored.
    QStringList lines = platform::TextFile::splitLines(text.text).mid(0, networks().size());
    if (complete)
        *complete = lines.size() == networks().size();
    return lines;
}

bool SocialLinks::write(const QString& path, const QStringList& addresses, QString* error)
{
    QStringList lines;
    for (int i = 0; i < networks().size(); ++i) {
        QString a = addresses.value(i);
        // Line breaks are removed so each address stays on one line and the following addresses
        // keep their positions.
        a.remove(u'\r');
        a.remove(u'\n');
        lines << a;
    }
    QFile old(path);
    // Write permission is added to an existing file so that writeLines can replace it.
    if (old.exists())
        old.setPermissions(old.permissions() | QFileDevice::WriteOwner);
    return platform::TextFile::writeLines(path, lines, error);
}
