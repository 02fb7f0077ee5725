#pragma once

#include "mailaccounts/SenderAccount.h"
#include "main/send/MessageLoader.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class SmtpComponent;

// A sender account as the send path uses it.
using SendAccount = SenderAccount;

struct MailingOptions
{
    int turboIndex = 0; // 0 one personalised recipient, 1 Bcc batches of 20, 2 of 50
    QString pauseText;  // "0.0 seconds" ... "60 seconds"
    bool replyTo = false;
    QString replyAddress;
    bool readReceipt = false;
    bool readCounter = false;
};

// A mailing ready for the send engine.
struct Mailing
{
    qint64 id = 0;
    QString key;
    QString sender;
    QString subject;
    QString html; // with the read-tracking marker in place
    QString text;
    bool turbo = false;
    int perSend = 1;
    int intervalMs = 100;
    qint64 total = 0;  // selected recipients at the start
    qint64 lastId = 0; // highest selected id at the start: later selections are not part of it
    QString detailPath;
    bool readCounter = false;
    QString trackingBase;
};

// Turns a loaded message and a sender account into a running mailing:
// configures the SMTP component, reads subject, priority and attachments,
// makes local images inline parts, writes the history record with its
// attachment rows and creates the detail database. An attachment no longer
// in the work folder is told through `notice` (once per file) and left out;
// an image that cannot be read keeps its reference as it is. When anything
// else fails nothing is written (the history record is rolled back) and the
// reason is given: no mailing starts. Its numbered steps go to the
// application log; its detailed lines (never the password) to `support`,
// the mailing's support log, when given.
class MailingStart
{
public:
    using SupportLog = std::function<void(const QString& line)>;
    // A message for the user that does not stop the start.
    using Notice = std::function<void(const QString& text)>;

    static std::optional<Mailing> start(const MessageLoader::Loaded& message, const SendAccount& account,
                                        const MailingOptions& options, SmtpComponent& smtp, const QSqlDatabase& list,
                                        const QSqlDatabase& stats, const QString& historyFolder,
                                        const QString& trackingBase, QString* error, const SupportLog& support = {},
                                        const Notice& notice = {});
    // Writes the body (UTF-16 with byte-order mark) to that file of the data
    // folder; a failure goes to the application log and the start goes on.
    static void saveBody(const QString& body, const QString& fileName);
    // The support-log lines describing the account (the password only as "********").
    static QStringList accountLines(const SendAccount& account);

    // Timer interval of a pause text: its leading number of seconds x 1000, 100 when 0.
    static int pauseMs(const QString& pauseText);
    static int perSend(int turboIndex);
    // Hands the account to the component; false with *error when the
    // account cannot send (no server, unknown security mode).
    static bool configureSmtp(SmtpComponent& smtp, const SendAccount& account, QString* modeName, QString* error);
    // Mailings that never reached their end (the program was killed, the
    // machine stopped) get their end columns from their detail rows, so the
    // history never shows them running: recipients still in flight become
    // "not confirmed" (they stay deselected), and only confirmed sends count
    // as sent. Run at start-up and before every mailing. Returns how many
    // were closed.
    static int closeUnfinished(const QSqlDatabase& stats, const QString& historyFolder);
    // Selected recipients (sel, groups and root only) and the highest id among them.
    static qint64 countSelected(const QSqlDatabase& list, qint64* lastId = nullptr);
};
