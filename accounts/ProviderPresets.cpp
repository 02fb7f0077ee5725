/*
 * Builds preset account settings from a fixed table of mail providers. Each entry's mail domain
 * and host names can be overridden by the settings keys "Presets/<name>Domain", "...Smtp" and
 * "...Pop3"; values are read through AppSettings and trimmed, with the table values as defaults.
 * The relay entry is treated differently: its single host is "username." plus its domain, used for
 * both servers and inside the sample address. smtp and pop3 look the provider up by exact name,
 * and commandId and providerOfCommand map between menu ids and provider names.
 */
#include "accounts/ProviderPresets.h"

#include "platform/AppSettings.h"

namespace ProviderPresets {

namespace {

struct Provider
{
    const char* name;
    const char* domain;   // the mail domain of the sample address
    const char* smtpHost; // published outgoing server
    const char* pop3Host; // published incoming server
    const char* smtpPort;
    // smtpSsl and pop3Ssl are copied unchanged into tipoSsl; the ports stay text.
    int smtpSsl;
    const char* pop3Port;
    int pop3Ssl;
};

// Sendora is the relay service: a per-customer host "username.<domain>" that
// serves both directions.
const Provider kProviders[] = {
    {"Sendora", "sendora.example", "", "", "25", 0, "110", 0},
    {"Gmail", "gmail.com", "smtp.gmail.com", "pop.gmail.com", "465", 1, "995", 1},
    {"Hotmail", "hotmail.com", "smtp-mail.outlook.com", "outlook.office365.com", "587", 2, "995", 1},
    {"Yahoo", "yahoo.com", "smtp.mail.yahoo.com", "pop.mail.yahoo.com", "587", 2, "995", 1},
    {"Alice", "alice.it", "out.alice.it", "in.alice.it", "587", 0, "110", 0},
    {"Libero", "libero.it", "smtp.libero.it", "popmail.libero.it", "465", 1, "995", 1},
    {"FastWeb", "fastwebnet.it", "smtp.fastwebnet.it", "pop.fastwebnet.it", "587", 0, "110", 0},
};

// Exact, case-sensitive match against the table names; nullptr when none matches.
const Provider* find(const QString& name)
{
    for (const Provider& p : kProviders) {
        if (name == QLatin1String(p.name))
            return &p;
    }
    return nullptr;
}

QString setting(const Provider& p, const char* what, const char* fallback)
{
    // The key joins "Presets/", the provider name and what with no separator. The result is
    // trimmed whether it comes from the settings or from the fallback.
    return platform::AppSettings::value(QStringLiteral("Presets/") + QLatin1String(p.name) + QLatin1String(what),
                                        QString::fromLatin1(fallback))
        .toString()
        .trimmed();
}

bool isRelay(const Provider& p)
{
    return QLatin1String(p.name) == QLatin1String("Sendora");
}

QString relayHost(const Provider& p)
{
    // A user-set domain replaces only the part after "username.".
    return QStringLiteral("username.") + setting(p, "Domain", p.domain);
}

QString sampleAddress(const Provider& p)
{
    // Relay addresses take the form "email@username.<domain>", all others "username@<domain>".
    if (isRelay(p))
        return QStringLiteral("email@") + relayHost(p);
    return QStringLiteral("username@") + setting(p, "Domain", p.domain);
}

} // namespace

QStringList providers()
{
    QStringList names;
    for (const Provider& p : kProviders)
        names << QString::fromLatin1(p.name);
    return names;
}

QString commandId(const QString& provider)
{
    return QStringLiteral("cmdAcc") + provider;
}

QString caption(const QString& provider)
{
    return QStringLiteral("Account ") + provider;
}

// Checks each table name's command id, so only the seven menu ids yield a name; any other id gives
// an empty string.
QString providerOfCommand(const QString& id)
{
    for (const Provider& p : kProviders) {
        if (id == commandId(QString::fromLatin1(p.name)))
            return QString::fromLatin1(p.name);
    }
    return {};
}

std::optional<Smtp> smtp(const QString& provider)
{
    const Provider* p = find(provider);
    if (!p)
        return std::nullopt;
    Smtp s;
    s.nome = caption(provider);
    s.email = sampleAddress(*p);
    // The SMTP server is the relay host or else the "Smtp" setting.
    s.server = isRelay(*p) ? relayHost(*p) : setting(*p, "Smtp", p->smtpHost);
    s.porta = QString::fromLatin1(p->smtpPort);
    s.tipoSsl = p->smtpSsl;
    // Yahoo asks for the bare user name, every other provider the address.
    s.user = provider == QLatin1String("Yahoo") ? QStringLiteral("username") : s.email;
    s.password = passwordPlaceholder();
    return s;
}

std::optional<Pop3> pop3(const QString& provider)
{
    const Provider* p = find(provider);
    if (!p)
        return std::nullopt;
    Pop3 s;
    s.email = sampleAddress(*p);
    s.server = isRelay(*p) ? relayHost(*p) : setting(*p, "Pop3", p->pop3Host);
    s.porta = QString::fromLatin1(p->pop3Port);
    s.tipoSsl = p->pop3Ssl;
    // For POP3 the user is always the sample address, whatever the provider.
    s.user = s.email;
    s.password = passwordPlaceholder();
    return s;
}

} // namespace ProviderPresets
