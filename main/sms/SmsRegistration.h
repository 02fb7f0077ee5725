#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Turns a composed SMS into a registered campaign: one SMS01_INVII row and
// one SMS02_MESSAGGI row per recipient, all in one transaction of the SMS
// history database, so a failed registration leaves nothing behind.
//
// Recipients: the selected rows of the groups (id_grp >= 0) whose mobile
// number, normalised once (SmsText::normalised), is a mobile number; a row
// whose e-mail address is in the block list (letter case ignored as the list
// compares addresses) is left out, and a number already taken by an earlier
// row (by id) gets no second message.
class SmsRegistration
{
public:
    struct Input
    {
        QString text;
        int type = 0;       // 0 classic, 1 basic
        int senderKind = 0; // 0 sender name, 1 sender number
        QString senderName;
        QString senderNumber;
        int service = 0;
        QString username;
        QString password; // stored sealed
        QDateTime plannedStart;
    };

    struct Result
    {
        qint64 campaignId = 0; // 0 when nothing was registered
        qint64 messages = 0;
        qint64 estimate = 0; // SMS parts per message times the messages
        QString error;       // why nothing was registered
    };

    // progress(done) after each batch of messages written.
    static Result run(const QSqlDatabase& list, const QSqlDatabase& history, const Input& input,
                      const std::function<void(qint64)>& progress = {});

    // How many messages a campaign would get now (the window's valid recipients).
    static qint64 countRecipients(const QSqlDatabase& list);

    // The text merged with one recipient's values (by field name) and with
    // the accented lower-case vowels made plain.
    static QString personalised(const QString& text, const std::function<QString(const QString& field)>& value);
};
