#pragma once

#include "main/export/RunResult.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <atomic>

class QSqlDatabase;

// Writes the recipients of the groups and the root list (never the recycle
// bin, block list or new subscriptions) to a file:
//  - Text: one address a line, blanks trimmed, NULL as an empty line;
//  - Csv: the 28 recipient fields, each in double quotes (inner quotes
//    doubled) and followed by ";", one row a line;
//  - Database: a copy of the export template with the rows in CONTACTS.
// Text and CSV files are UTF-16LE with byte-order mark and CR LF, so every
// character is kept. Runs where run() is called, on connections of its own;
// a stop keeps the rows written so far and is reported as a stop.
class RecipientExportJob : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Csv, Text, Database };
    enum class Scope { All, Selected };

    RecipientExportJob(Kind kind, Scope scope, QString listDatabase, QString target, QObject* parent = nullptr);

    // The template a database export copies (created there when missing).
    void setTemplatePath(const QString& path) { m_templatePath = path; }
    // The regional format of dates and times in the CSV file (default: the system's).
    void setLocale(const QLocale& locale) { m_locale = locale; }
    // Rows per transaction of the database export.
    void setBatchSize(int rows) { m_batchSize = rows > 0 ? rows : 1; }
    // Rows between two progress signals.
    void setProgressEvery(int rows) { m_progressEvery = rows > 0 ? rows : 1; }

    RunResult run();
    // Thread-safe, also before run() has begun (a job runs once): the run
    // stops before its next row.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }

signals:
    void progress(qint64 done, qint64 total);
    void finished(const RunResult& result);

private:
    void runImpl(RunResult& result);
    void writeFile(const QSqlDatabase& list, qint64 total, RunResult& result);
    void writeDatabase(const QSqlDatabase& list, qint64 total, RunResult& result);

    Kind m_kind;
    Scope m_scope;
    QString m_listDatabase;
    QString m_target;
    QString m_templatePath;
    QLocale m_locale = QLocale::system();
    int m_batchSize = 10000;
    int m_progressEvery = 1024;
    std::atomic<bool> m_stop{false};
};
