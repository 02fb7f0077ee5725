/*
 * File helpers shared by the editor tests. scratch gives a path under the test scratch folder and
 * makes its parent folders; writeBytes and writePng put raw bytes or a freshly drawn PNG there,
 * and readBytes and readLines read files back. dataFolder names the application's data folder
 * under the test data root.
 */
#pragma once

#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace editortest {

inline QString scratch(const QString& name)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + u'/' + name;
    // For a name ending in "/", such as "work/", the absolute path is the folder itself, so that
    // folder is created too.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // The assertion ends only this helper on failure; the calling test keeps running and fails.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // An unreadable or nonexistent file gives empty bytes, not an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A real picture (PNG) of the given size and colour.
inline QByteArray pngBytes(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline void writePng(const QString& path, int width, int height, QRgb colour)
{
    writeBytes(path, pngBytes(width, height, colour));
}

inline QStringList readLines(const QString& path)
{
    QStringList lines;
    platform::TextFile::readLines(path, &lines);
    return lines;
}

inline QString dataFolder()
{
    return testsupport::TestEnvironment::dataRoot() + QStringLiteral("/Quarvo System Data/Postmire 4/");
}

} // namespace editortest
