#pragma once

#include "mailaccounts/MailChannels.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class MailTranscript;

// What the three account classes share: the account-database connection,
// the mail channels, the test-log file, Stop, and the sealing of passwords
// (stored only encrypted; never in a log, test log or error text).
class cAccBase : public QObject
{
    Q_OBJECT
public:
    // Test state codes.
    enum { Untested = 0, Passed = 1, Failed = 2 };

    explicit cAccBase(QObject* parent = nullptr);

    void setAccountConnection(const QSqlDatabase& db) { m_db = db; }
    QSqlDatabase AccountConnection() const { return m_db; }
    // The file the next connection test writes its dialogue to.
    void setLogFile(const QString& path) { m_logFile = path; }
    QString LogFile() const { return m_logFile; }
    // Channels to use (tests hand in fakes); the VMime ones by default.
    void setChannels(std::shared_ptr<MailChannels> channels) { m_channels = std::move(channels); }

    // Asks a running connection test to end; its closing event still follows.
    bool StopTest();

    // True when the current record's stored password could not be decrypted
    // (another key file, damaged value); the password then reads as empty.
    bool passwordUnreadable() const { return m_passwordUnreadable; }

    static QString sealPassword(const QString& plain);
    // Text for a NOT NULL column: a null string is stored as empty text.
    static QString nn(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

protected:
    QString openPassword(const QString& stored);
    // Whether the stored settings of record id (selectSql, one row, its
    // columns in the order of values) differ from values; the column at
    // passwordIndex holds the sealed password and is compared opened. A record
    // that is not found counts as unchanged.
    bool settingsChanged(const QString& selectSql, qint64 id, const QVariantList& values, int passwordIndex) const;
    // Runs work on a helper thread while the calling thread keeps handling
    // its events (a window stays responsive, Stop can be pressed).
    static void runAside(const std::function<void()>& work);
    std::shared_ptr<MailChannels> channels() const { return m_channels; }
    // POP3 connection test (connect, TLS, login, STAT, QUIT); writes the log
    // file and returns the masked dialogue in *log.
    bool testPop3(const struct MailServer& server, QString* error, QString* log);

    QSqlDatabase m_db;
    QString m_logFile;
    std::atomic_bool m_stopTest{false};
    std::shared_ptr<MailChannels> m_channels;
    bool m_passwordUnreadable = false;
};
