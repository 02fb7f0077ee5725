#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One SMS gateway account (a row of SM01_ACCOUNT) with its password open.
struct SmsAccount
{
    qint64 id = 0;
    int service = 0;
    QString username;
    QString password;
    QString defaultNumber;
    QString defaultLabel;
    double credit = 0;
    qint64 basic = 0;
    qint64 classic = 0;
    // The stored password could not be opened (another key): password is empty.
    bool passwordUnreadable = false;
};

// The computer account under which scheduled campaigns run (SM00_AUTH).
struct SmsComputerAccount
{
    QString username;
    QString password;
    bool passwordUnreadable = false;
};

// The rows of the SMS account database. Passwords are sealed on the way in
// and opened on the way out. Failures throw platform::DatabaseError (and
// platform::SecretStoreError when the key cannot be made).
class SmsAccounts
{
public:
    explicit SmsAccounts(QSqlDatabase db);

    // Every account in the database's order; texts trimmed, Null as empty or 0.
    QList<SmsAccount> all() const;
    std::optional<SmsAccount> find(qint64 id) const;

    // A new account with the defaults: service 0, user name "username" and
    // its number, the placeholder password, number and sender name, no credit.
    SmsAccount create();
    // Service, user name, password, default number and name as given.
    void save(const SmsAccount& account);
    void remove(qint64 id);
    // The credit figures of one row.
    void setCredit(qint64 id, double credit, qint64 basic, qint64 classic);
    // The credit of every row of this service, user name and password;
    // returns how many rows took it.
    int setCreditOfLogin(int service, const QString& username, const QString& password, double credit, qint64 basic,
                         qint64 classic);

    std::optional<SmsComputerAccount> computerAccount() const;
    // Creates the row (code 1) or updates it; texts trimmed, the user name cut to 100.
    void saveComputerAccount(const QString& username, const QString& password);

    // Defaults of a new account (settings "Sms/NewAccount*", defaults as always).
    static QString newPassword();
    static QString newNumber();
    static QString newLabel();

private:
    SmsAccount read(const class QSqlQuery& q) const;
    QSqlDatabase m_db;
};
