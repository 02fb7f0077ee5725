#pragma once

#include "common/BodyMarkers.h"
#include "mailaccounts/SenderAccount.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class SmtpComponent;

// A sender account as the spam test uses it.
using SpamTestAccount = SenderAccount;

// What the user chose in the spam test window.
struct SpamTestOptions
{
    QString recipientName;
    QString recipientAddress;
    bool replyTo = false;
    QString replyAddress; // as typed
    bool readReceipt = false;
    bool readCounter = false;
    QString counterHost; // host[:port] of the read counter
    QString heloName;
};

// Builds the test message of the spam test: the copy of the message being
// edited ("tmp.pmz") becomes one e-mail to the test recipient, set up on the
// SMTP component the way a mailing sets up its messages (account, priority,
// extra header, attachments, local pictures as inline parts, plain-text
// alternative, sender, reply-to, read receipt, read counter) and written by
// the mailing's own composer into "in.eml" instead of being sent. Merge tags
// stay as written. A message that cannot be composed (an attachment or a
// picture unreadable) gives an error and no file: it is never scored as if
// it were whole.
class SpamTestMessage : public BodyMarkers
{
public:
    // The accounts whose connection test passed, in the database's order.
    static QList<SpamTestAccount> CaricaElencoAccount(const QSqlDatabase& accountDb, QString* error = nullptr);
    // One account by id, whatever its test state; nullopt when missing.
    static std::optional<SpamTestAccount> CaricaAccountDaId(const QSqlDatabase& accountDb, qint64 id,
                                                            QString* error = nullptr);

    // copyPath: the message copy; filesFolder: an existing folder its embedded
    // files are unpacked into (emptied first); emlPath: the file written.
    // progress(value) follows the steps (20 ... 70). False with *error when the
    // copy cannot be read, the counter has no host, or composing fails.
    static bool build(const QString& copyPath, const QString& filesFolder, const SpamTestAccount& account,
                      const SpamTestOptions& options, SmtpComponent& smtp, const QString& emlPath, QString* error,
                      const std::function<void(int)>& progress = {});

    // The set-up of the component from the account (server, log-in, security).
    static void setupServer(SmtpComponent& smtp, const SpamTestAccount& account, const QString& heloName);

    // With the counter on, every marker becomes the counter image (fixed zero keys).
    static QString SostituisciTag_READCOUNTER(const QString& html, bool counterOn, const QString& counterHost);
    static QString counterImage(const QString& counterHost);
    // "host[:port]" of a base URL ("http://host:8080/x" gives "host:8080").
    static QString hostOf(const QString& baseUrl);
    // The display name AddDestinatario uses: the first name, else the second, else the address.
    static QString displayName(const QString& first, const QString& second, const QString& address);
};
