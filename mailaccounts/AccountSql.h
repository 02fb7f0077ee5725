#pragma once

#include <QString>

// Every SQL text of the mail-account library. Values are always bound.
namespace AccountSql {

// Schema of the account database.
inline const QString CreateAccount = QStringLiteral("CREATE TABLE IF NOT EXISTS AC01_ACCOUNT ("
                                                    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                    " Nome TEXT NOT NULL DEFAULT '',"
                                                    " Email TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
                                                    " UseSmtp INTEGER NOT NULL DEFAULT 0,"
                                                    " Server TEXT NOT NULL DEFAULT '',"
                                                    " Porta INTEGER NOT NULL DEFAULT 25,"
                                                    " Auth INTEGER NOT NULL DEFAULT 0,"
                                                    " User TEXT NOT NULL DEFAULT '',"
                                                    " Password TEXT NOT NULL DEFAULT '',"
                                                    " TipoSSL INTEGER NOT NULL DEFAULT 0,"
                                                    " Riservato1 INTEGER NOT NULL DEFAULT 0,"
                                                    " Riservato2 INTEGER NOT NULL DEFAULT 0,"
                                                    " Riservato3 TEXT NOT NULL DEFAULT '',"
                                                    " TestState INTEGER NOT NULL DEFAULT 0,"
                                                    " TestLog TEXT NOT NULL DEFAULT '')");

// Both mailbox tables key on AccountID and default the port to 110. Email uses NOCASE, and the
// index on it is built with that collation, so case-insensitive lookups by address can use it.
inline const QString CreateSubRem = QStringLiteral("CREATE TABLE IF NOT EXISTS SR01_SUBREM_IMP ("
                                                   " AccountID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                   " Email TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
                                                   " ServerAddress TEXT NOT NULL DEFAULT '',"
                                                   " Porta INTEGER NOT NULL DEFAULT 110,"
                                                   " User TEXT NOT NULL DEFAULT '',"
                                                   " Pass TEXT NOT NULL DEFAULT '',"
                                                   " TipoSSL INTEGER NOT NULL DEFAULT 0,"
                                                   " SubDel INTEGER NOT NULL DEFAULT 0,"
                                                   " SubRemove INTEGER NOT NULL DEFAULT 0,"
                                                   " SubFldRemoveID INTEGER NOT NULL DEFAULT 0,"
                                                   " SubFldSottogruppi INTEGER NOT NULL DEFAULT 0,"
                                                   " Subscribe INTEGER NOT NULL DEFAULT 0,"
                                                   " SubFldSubscribeID INTEGER NOT NULL DEFAULT 0,"
                                                   " TestState INTEGER NOT NULL DEFAULT 0,"
                                                   " TestLog TEXT NOT NULL DEFAULT '')");

// FixedFlag defaults to 1 and BounceSave writes 1 again, so no statement here stores any other
// value.
inline const QString CreateBounce = QStringLiteral("CREATE TABLE IF NOT EXISTS BC01_BOUNCE_IMP ("
                                                   " AccountID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                   " FixedFlag INTEGER NOT NULL DEFAULT 1,"
                                                   " Email TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
                                                   " ServerAddress TEXT NOT NULL DEFAULT '',"
                                                   " Porta INTEGER NOT NULL DEFAULT 110,"
                                                   " User TEXT NOT NULL DEFAULT '',"
                                                   " Pass TEXT NOT NULL DEFAULT '',"
                                                   " TipoSSL INTEGER NOT NULL DEFAULT 0,"
                                                   " AfterReturn INTEGER NOT NULL DEFAULT 0,"
                                                   " FolderRemove INTEGER NOT NULL DEFAULT 0,"
                                                   " SubGroupCheck INTEGER NOT NULL DEFAULT 0,"
                                                   " WhenFinishDelete INTEGER NOT NULL DEFAULT 0,"
                                                   " TestLog TEXT NOT NULL DEFAULT '',"
                                                   " TestState INTEGER NOT NULL DEFAULT 0)");

// Bounce rules: a returned message whose chosen part meets the condition
// against the text is a bounce. Campo and Condizione are list positions.
inline const QString CreateBounceRule = QStringLiteral("CREATE TABLE IF NOT EXISTS BR01_BOUNCE_RULE ("
                                                       " RuleID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                       " Campo INTEGER NOT NULL DEFAULT 0,"
                                                       " Condizione INTEGER NOT NULL DEFAULT 0,"
                                                       " Testo TEXT NOT NULL DEFAULT '',"
                                                       " Attiva INTEGER NOT NULL DEFAULT 1)");

// With IF NOT EXISTS, create can run all three again on a file that already has them.
inline const QString IndexAccountEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS AC01_EMAIL ON AC01_ACCOUNT (Email)");
inline const QString IndexSubRemEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS SR01_EMAIL ON SR01_SUBREM_IMP (Email)");
inline const QString IndexBounceEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS BC01_EMAIL ON BC01_BOUNCE_IMP (Email)");

// SQLite answers 0 for a file that never set the level, which create treats as below Version.
inline const QString UserVersion = QStringLiteral("PRAGMA user_version");
// A literal level equal to Version. If Version is raised without a matching statement, create sees
// a lower level on every open and reruns its upgrade.
inline const QString SetUserVersion1 = QStringLiteral("PRAGMA user_version = 1");

// Bounce rules.
inline const QString SelectRules =
    QStringLiteral("SELECT RuleID, Campo, Condizione, Testo, Attiva FROM BR01_BOUNCE_RULE ORDER BY RuleID");
// Any nonzero Attiva counts as active. Rules come back ordered by RuleID, which AUTOINCREMENT
// makes rise with each insert, so they arrive in the order they were added.
inline const QString SelectActiveRules = QStringLiteral(
    "SELECT RuleID, Campo, Condizione, Testo, Attiva FROM BR01_BOUNCE_RULE WHERE Attiva <> 0 ORDER BY RuleID");
// RuleID is left to AUTOINCREMENT, which never hands out the ID of a deleted rule again.
inline const QString InsertRule =
    QStringLiteral("INSERT INTO BR01_BOUNCE_RULE (Campo, Condizione, Testo, Attiva) VALUES (?, ?, ?, ?)");
// The four values in InsertRule's order, then RuleID as the fifth placeholder.
inline const QString UpdateRule =
    QStringLiteral("UPDATE BR01_BOUNCE_RULE SET Campo = ?, Condizione = ?, Testo = ?, Attiva = ? WHERE RuleID = ?");
inline const QString DeleteRule = QStringLiteral("DELETE FROM BR01_BOUNCE_RULE WHERE RuleID = ?");
// Counts every rule, active or not.
inline const QString CountRules = QStringLiteral("SELECT count(*) FROM BR01_BOUNCE_RULE");

// Sender accounts (the password column holds the sealed form only).
inline const QString AccountRecords = QStringLiteral(
    "SELECT ID, Nome, Email, UseSmtp, Server, Porta, Auth, User, TipoSSL, TestState FROM AC01_ACCOUNT ORDER BY ID");
// SELECT * gives the columns in CREATE TABLE order, so a reader that goes by position depends on
// that order, the reserved and test columns included.
inline const QString AccountLoad = QStringLiteral("SELECT * FROM AC01_ACCOUNT WHERE ID = ?");
// Every column takes its default: port 25, empty texts, zero flags and a zero TestState.
inline const QString AccountNew = QStringLiteral("INSERT INTO AC01_ACCOUNT DEFAULT VALUES");
// Twelve values from Nome to Riservato3, then the ID. TestState and TestLog are not touched, so a
// save keeps the last test result until AccountUntested resets the state.
inline const QString AccountSave = QStringLiteral(
    "UPDATE AC01_ACCOUNT SET Nome = ?, Email = ?, UseSmtp = ?, Server = ?, Porta = ?, Auth = ?, User = ?,"
    " Password = ?, TipoSSL = ?, Riservato1 = ?, Riservato2 = ?, Riservato3 = ? WHERE ID = ?");
inline const QString AccountDelete = QStringLiteral("DELETE FROM AC01_ACCOUNT WHERE ID = ?");
// State and log are written together, apart from any save of the settings.
inline const QString AccountTestResult =
    QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = ?, TestLog = ? WHERE ID = ?");
// The settings a connection test depends on, in the order SaveRecord takes them.
inline const QString AccountServerSettings =
    QStringLiteral("SELECT UseSmtp, Server, Porta, Auth, User, Password, TipoSSL FROM AC01_ACCOUNT WHERE ID = ?");
// Only TestState goes back to 0; TestLog keeps the last test's text.
inline const QString AccountUntested = QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = 0 WHERE ID = ?");

// Subscription/removal mailboxes.
inline const QString SubRemRecords = QStringLiteral(
    "SELECT AccountID, Email, ServerAddress, Porta, User, TipoSSL, SubDel, SubRemove, SubFldRemoveID,"
    " SubFldSottogruppi, Subscribe, SubFldSubscribeID, TestState FROM SR01_SUBREM_IMP ORDER BY AccountID");
// Loads every column of one mailbox, Pass included, in table order.
inline const QString SubRemLoad = QStringLiteral("SELECT * FROM SR01_SUBREM_IMP WHERE AccountID = ?");
inline const QString SubRemNew = QStringLiteral("INSERT INTO SR01_SUBREM_IMP DEFAULT VALUES");
// Twelve values from Email to SubFldSubscribeID, then AccountID. The test columns are not touched.
inline const QString SubRemSave = QStringLiteral(
    "UPDATE SR01_SUBREM_IMP SET Email = ?, ServerAddress = ?, Porta = ?, User = ?, Pass = ?, TipoSSL = ?,"
    " SubDel = ?, SubRemove = ?, SubFldRemoveID = ?, SubFldSottogruppi = ?, Subscribe = ?, SubFldSubscribeID = ?"
    " WHERE AccountID = ?");
inline const QString SubRemDelete = QStringLiteral("DELETE FROM SR01_SUBREM_IMP WHERE AccountID = ?");
inline const QString SubRemTestResult =
    QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = ?, TestLog = ? WHERE AccountID = ?");
// The same five columns in the same order as BounceServerSettings, so both mailbox kinds hand over
// their connection settings alike.
inline const QString SubRemServerSettings =
    QStringLiteral("SELECT ServerAddress, Porta, User, Pass, TipoSSL FROM SR01_SUBREM_IMP WHERE AccountID = ?");
// Clears TestState alone, as AccountUntested does.
inline const QString SubRemUntested = QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 0 WHERE AccountID = ?");

// Bounce mailboxes.
inline const QString BounceRecords = QStringLiteral(
    "SELECT AccountID, Email, ServerAddress, Porta, User, TipoSSL, AfterReturn, FolderRemove, SubGroupCheck,"
    " WhenFinishDelete, TestState FROM BC01_BOUNCE_IMP ORDER BY AccountID");
inline const QString BounceLoad = QStringLiteral("SELECT * FROM BC01_BOUNCE_IMP WHERE AccountID = ?");
// A new bounce mailbox starts with FixedFlag 1 and port 110 from the defaults.
inline const QString BounceNew = QStringLiteral("INSERT INTO BC01_BOUNCE_IMP DEFAULT VALUES");
// Ten values from Email to WhenFinishDelete, then AccountID, for eleven placeholders. FixedFlag is
// set in the text, not bound.
inline const QString BounceSave = QStringLiteral(
    "UPDATE BC01_BOUNCE_IMP SET FixedFlag = 1, Email = ?, ServerAddress = ?, Porta = ?, User = ?, Pass = ?,"
    " TipoSSL = ?, AfterReturn = ?, FolderRemove = ?, SubGroupCheck = ?, WhenFinishDelete = ? WHERE AccountID = ?");
inline const QString BounceDelete = QStringLiteral("DELETE FROM BC01_BOUNCE_IMP WHERE AccountID = ?");
// Same shape as the other two TestResult statements: state, log, then key.
inline const QString BounceTestResult =
    QStringLiteral("UPDATE BC01_BOUNCE_IMP SET TestState = ?, TestLog = ? WHERE AccountID = ?");
inline const QString BounceServerSettings =
    QStringLiteral("SELECT ServerAddress, Porta, User, Pass, TipoSSL FROM BC01_BOUNCE_IMP WHERE AccountID = ?");
// Like SubRemUntested, this resets the state and leaves TestLog.
inline const QString BounceUntested = QStringLiteral("UPDATE BC01_BOUNCE_IMP SET TestState = 0 WHERE AccountID = ?");

} // namespace AccountSql
