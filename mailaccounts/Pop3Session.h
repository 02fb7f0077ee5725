#pragma once

#include "mailaccounts/MailServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

class MailTranscript;

// One message as the mailbox lists it.
struct Pop3Item
{
    int number = 0; // 1-based, valid for this session only
    QString uid;    // UIDL: stable between sessions
    qint64 size = 0;
};

// A POP3 session. Deletions take effect only at quit(); drop() leaves the
// mailbox as it was. Every step throws MailError on failure.
class Pop3Session
{
public:
    virtual ~Pop3Session() = default;
    // Connect, TLS per the server's security, login, STAT.
    virtual void open(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop) = 0;
    virtual int count() = 0;
    virtual QList<Pop3Item> items() = 0;
    virtual QByteArray fetch(int number) = 0;
    virtual void remove(int number) = 0;
    virtual void quit() = 0;
    virtual void drop() = 0;
};
