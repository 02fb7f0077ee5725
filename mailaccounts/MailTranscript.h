#pragma once

#include <QString>
#include <QStringList>

// The dialogue of one connection test or mailbox session, as written to
// "SmtpLog.txt" / "PopLog.txt" and kept as the record's test log. Secrets
// (the password and its Base64 forms, AUTH exchanges) never reach the text.
class MailTranscript
{
public:
    void addSecret(const QString& secret);
    void client(const QString& line);
    void server(const QString& line);
    void note(const QString& line);

    QString text() const;
    // Replaces every known secret in line with "****".
    QString mask(const QString& line) const;
    // Writes the text as the log file (UTF-16, replaced).
    bool writeTo(const QString& path) const;

private:
    void add(const QString& prefix, const QString& line);
    QStringList m_secrets;
    QStringList m_lines;
    bool m_inAuth = false;
};
