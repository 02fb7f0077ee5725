/*
 * Reads and writes the text file in the data folder that names the recipient list to open. read
 * stops at the first failure (no file, unreadable lines, no second line, empty path) with ok false
 * and the reason in error. write replaces the whole file.
 */
#include "main/frame/DatabasePathFile.h"

#include "platform/TextFile.h"

#include <QFileInfo>

DatabasePathFile::Result DatabasePathFile::read(const QString& dataFolder)
{
    Result r;
    const QString file = dataFolder + QLatin1String(FileName);
    if (!QFileInfo(file).isFile()) {
        r.error = QStringLiteral("%1: the file does not exist").arg(file);
        return r;
    }
    QStringList lines;
    QString error;
    if (!platform::TextFile::readLines(file, &lines, &error)) {
        r.error = error;
        return r;
    }
    if (lines.size() < 2) {
        r.error = QStringLiteral("%1: the file has no database line").arg(file);
        return r;
    }
    const QString line = lines.at(1);
    r.path = isDefaultMarker(line) ? dataFolder + QLatin1String(DefaultList) : line;
    if (r.path.isEmpty()) {
        r.error = QStringLiteral("%1: the database line is empty").arg(file);
        return r;
    }
    r.ok = true;
    return r;
}

bool DatabasePathFile::write(const QString& dataFolder, const QString& listPath, QString* error)
{
    return platform::TextFile::writeLines(dataFolder + QLatin1String(FileName), {header(), listPath}, error);
}

bool DatabasePathFile::isDefaultMarker(const QString& line)
{
    return line.trimmed().compare(QLatin1String(DefaultMarker), Qt::CaseInsensitive) == 0;
}
