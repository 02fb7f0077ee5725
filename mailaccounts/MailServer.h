#pragma once

#include <QString>

// Where and how to reach one SMTP or POP3 server.
struct MailServer
{
    // Security of the connection, the stored TipoSSL code.
    enum Security { None = 0, Ssl = 1, Tls = 2, Auto = 3 };

    QString host;
    int port = 0;
    int tipoSsl = None;
    bool auth = true; // POP3 always logs in; SMTP only when the account says so
    QString user;
    QString password;
    int connectTimeoutMs = 15000;
    int ioTimeoutMs = 30000;

    // Time-outs from the settings ("Mail/ConnectTimeoutSeconds", "Mail/IoTimeoutSeconds").
    void applyTimeoutSettings();

    // A mailbox reached over POP3, with the time-outs of the settings.
    static MailServer pop3(const QString& host, int port, int tipoSsl, const QString& user, const QString& password);
};
