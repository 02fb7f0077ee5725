#pragma once

#include <QString>

// A sender account as the programs that send (or compose as if sending) use
// it: a copy of one record of the account database.
struct SenderAccount
{
    qint64 id = 0;
    QString nome;
    QString email;
    bool useSmtp = true;
    QString server;
    int porta = 25;
    bool auth = false;
    QString user;
    QString password; // never logged or shown
    int tipoSsl = 0;  // 0 none, 1 SSL, 2 TLS, 3 AUTO

    // The text of an account in a choice list: name, " [", address, "]".
    QString caption() const { return nome + QStringLiteral(" [") + email + u']'; }
};
