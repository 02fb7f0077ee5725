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

inline const QString IndexAccountEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS AC01_EMAIL ON AC01_ACCOUNT (Email)");
inline const QString IndexSubRemEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS SR01_EMAIL ON SR01_SUBREM_IMP (Email)");
inline const QString IndexBounceEmail =
    QStringLiteral("CREATE INDEX IF NOT EXISTS BC01_EMAIL ON BC01_BOUNCE_IMP (Email)");

inline const QString UserVersion = QStringLiteral("PRAGMA user_version");
inline const QString SetUserVersion1 = QStringLiteral("PRAGMA user_version = 1");

} // namespace AccountSql
