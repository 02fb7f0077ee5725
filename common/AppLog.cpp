/*
 * Writes a run log as UTF-16 text. start() truncates the file and writes a byte-order mark, then
 * the header; append() reuses, reopens or recreates the file through openForAppend() and adds CR
 * LF-terminated lines; end() adds the closing lines and closes. The QFile stays open between
 * calls. Every failure goes through fail(), which records a step number and a reason and returns
 * false; a successful writeLines() clears both.
 */
#include "common/AppLog.h"

#include "common/LocaleText.h"
#include "platform/TextFile.h"

#include <QDateTime>

AppLog::AppLog(QString filePath) : m_path(std::move(filePath)) {}

AppLog::~AppLog()
{
    close();
}

void AppLog::setFilePath(const QString& path)
{
    // For the same path the open file is kept, so repeated calls do nothing.
    if (path == m_path)
        return;
    close();
    m_path = path;
}

void AppLog::close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool AppLog::fail(int step, const QString& reason)
{
    m_step = step;
    m_error = reason;
    return false;
}

bool AppLog::start(const QStringList& headerLines)
{
    close();
    if (m_path.isEmpty())
        return fail(1, QStringLiteral("No log file set"));
    m_file.setFileName(m_path);
    // Opened for appending and emptied, so that every later line goes to the
    // end of the file even when another writer (a second copy of the editor)
    // empties or extends it meanwhile.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(2, QStringLiteral("%1: %2").arg(m_path, m_file.errorString()));
    if (!m_file.resize(0)) {
        const QString reason = m_file.errorString();
        close();
        return fail(3, QStringLiteral("%1: %2").arg(m_path, reason));
    }
    // Only the byte-order mark is written here; a byte count other than two counts as a failed
    // write.
    if (m_file.write(platform::TextFile::encodeUtf16(QString(), true)) != 2 || !m_file.flush()) {
        const QString reason = m_file.errorString();
        close();
        return fail(3, QStringLiteral("%1: %2").arg(m_path, reason));
    }
    return writeLines(headerLines);
}

bool AppLog::openForAppend()
{
    if (m_path.isEmpty())
        return fail(1, QStringLiteral("No log file set"));
    // Someone removed the file (or its folder) under us: start a fresh one,
    // as an open-append-close writer would.
    if (m_file.isOpen() && !QFile::exists(m_path))
        close();
    if (m_file.isOpen())
        return true;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(2, QStringLiteral("%1: %2").arg(m_path, m_file.errorString()));
    // A file that is empty when opened gets the byte-order mark first, so the lines that follow
    // never begin the file.
    if (m_file.size() == 0 && m_file.write(platform::TextFile::encodeUtf16(QString(), true)) != 2) {
        const QString reason = m_file.errorString();
        close();
        return fail(3, QStringLiteral("%1: %2").arg(m_path, reason));
    }
    return true;
}

bool AppLog::writeLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    // Lines are encoded without the mark, since only the file's start carries it.
    const QByteArray bytes = platform::TextFile::encodeUtf16(text, false);
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const QString reason = m_file.errorString();
        close();
        return fail(3, QStringLiteral("%1: %2").arg(m_path, reason));
    }
    // Success clears the last error and step, so lastError() reports only the most recent failure.
    m_error.clear();
    m_step = 0;
    return true;
}

bool AppLog::append(const QString& line)
{
    return append(QStringList{line});
}

bool AppLog::append(const QStringList& lines)
{
    if (!openForAppend())
        return false;
    return writeLines(lines);
}

bool AppLog::end()
{
    // The append result is returned, but the file is released either way.
    const bool ok = append(closingLines());
    close();
    return ok;
}

QString AppLog::label(const QString& name)
{
    QString l = name;
    // Padding only lengthens: a name of 20 or more characters stays whole, while "Fine
    // applicazione" (17 characters) gets three dots.
    while (l.size() < 20)
        l += u'.';
    return l + QStringLiteral(": ");
}

QString AppLog::rule()
{
    return QString(70, u'-');
}

QStringList AppLog::header(const QString& settingsTitle, const std::vector<std::pair<QString, QString>>& labelledValues)
{
    QStringList lines{label(QStringLiteral("Inizio applicazione")) +
                          LocaleText::generalDate(QDateTime::currentDateTime()),
                      rule(), settingsTitle};
    for (const auto& [name, value] : labelledValues)
        lines << label(name) + value;
    return lines;
}

QStringList AppLog::closingLines()
{
    return {rule(), label(QStringLiteral("Fine applicazione")) + LocaleText::generalDate(QDateTime::currentDateTime())};
}
