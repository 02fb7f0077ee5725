#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The usual settings of well-known mail providers, offered on every tab's
// "Wizard" menu. Host names and mail domains are settings ("Presets/..." in
// the suite's settings file) whose defaults are the providers' published
// server names; the relay service's domain is a placeholder to fill in.
namespace ProviderPresets {

// "Sendora", "Gmail", "Hotmail", "Yahoo", "Alice", "Libero", "FastWeb", in
// the menu's order.
QStringList providers();
// "cmdAccGmail" and so on; "Account Gmail" and so on.
QString commandId(const QString& provider);
QString caption(const QString& provider);
// The provider of a menu command id; empty for any other id.
QString providerOfCommand(const QString& commandId);

// What a sender account preset writes.
struct Smtp
{
    QString nome;
    QString email;
    QString server;
    QString porta;
    int tipoSsl = 0;
    QString user;
    QString password;
};
// What a mailbox preset writes (the same for both mailbox kinds).
struct Pop3
{
    QString email;
    QString server;
    QString porta;
    int tipoSsl = 0;
    QString user;
    QString password;
};

// Nothing for a name that is not one of the seven.
std::optional<Smtp> smtp(const QString& provider);
std::optional<Pop3> pop3(const QString& provider);

// The password placeholder every preset writes.
inline QString passwordPlaceholder()
{
    return QStringLiteral("fillcodehere");
}

} // namespace ProviderPresets
