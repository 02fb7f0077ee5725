#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A program's plain-text run log: UTF-16LE with byte-order mark, CR LF after
// every line. start() replaces the file with the header lines; append()
// adds lines; end() adds the closing lines and releases the file.
//
// The file stays open between calls so a long run does not reopen it per
// line; each line is flushed before the call returns, so it is in the file as
// soon as the call is done. A file that disappeared while open (folder
// removed, file deleted) is reopened, and created again, at the next call.
//
// Failures never throw: each call returns false and leaves the reason in
// lastError() / lastStep() (1 building the path, 2 opening, 3 writing,
// 4 closing); the caller decides whether the user hears of it.
class AppLog
{
public:
    explicit AppLog(QString filePath = {});
    ~AppLog();
    AppLog(const AppLog&) = delete;
    AppLog& operator=(const AppLog&) = delete;

    const QString& filePath() const { return m_path; }
    // Points the log at another file; the current one is released first.
    void setFilePath(const QString& path);

    // Creates or truncates the file and writes the given lines.
    bool start(const QStringList& headerLines);
    // Appends the text as one line (a text holding CR LF spans several).
    bool append(const QString& line);
    bool append(const QStringList& lines);
    // Appends the two closing lines and releases the file.
    bool end();
    // Releases the file without writing anything.
    void close();

    const QString& lastError() const { return m_error; }
    int lastStep() const { return m_step; }

    // "name" padded with full stops to 20 characters, then ": ".
    static QString label(const QString& name);
    // The rule line of 70 hyphen-minus characters.
    static QString rule();
    // The standard header: the start line with the current date and time,
    // the rule, the settings title and one labelled line per folder value.
    static QStringList header(const QString& settingsTitle,
                              const std::vector<std::pair<QString, QString>>& labelledValues);
    // The two closing lines with the current date and time.
    static QStringList closingLines();

private:
    bool openForAppend();
    bool writeLines(const QStringList& lines);
    bool fail(int step, const QString& reason);

    QString m_path;
    QFile m_file;
    QString m_error;
    int m_step = 0;
};
