#pragma once

#include "common/AppLog.h"

#include <QString>

// The optional support log of one mailing: a UTF-16 text file chosen by the
// user that starts with a three-line header and takes one line per step of
// the mailing. With DaCriptare every line but the header's blank third one
// is scrambled. Nothing is ever reported: a log that cannot be written is
// simply incomplete or absent, and the mailing goes on.
//
// The scrambling key text and its scaling factor are settings
// ("SupportLog/Key", "SupportLog/Factor") with the program's old values as
// defaults.
class clsLog
{
public:
    // windowCaption and versionText make the first header line. The
    // scrambling settings are read here, once per mailing.
    clsLog(QString windowCaption, QString versionText);

    bool LogWrite() const { return m_logWrite; }
    void setLogWrite(bool on) { m_logWrite = on; }
    const QString& LogFile() const { return m_logFile; }
    void setLogFile(const QString& path) { m_logFile = path; }

    bool DaCriptare = false;

    // Replaces the file with the three header lines.
    void StartLog();
    // Appends the text, one line for each piece between CR LF pairs; the
    // empty text writes nothing.
    void AppLog_End(const QString& StrAppend);

    // One line scrambled with the key text: same length, same result for the
    // same line.
    static QString Crypt(const QString& line, const QString& key, int factor);
    static constexpr const char* kKeySetting = "SupportLog/Key";
    static constexpr const char* kFactorSetting = "SupportLog/Factor";
    static constexpr const char* kDefaultKey = "KelmandVirtoFax";
    static constexpr int kDefaultFactor = 100;

private:
    QString prepared(const QString& line) const;

    QString m_caption;
    QString m_version;
    QString m_key; // read once per mailing
    int m_factor;
    bool m_logWrite = false;
    QString m_logFile;
    AppLog m_log;
};
