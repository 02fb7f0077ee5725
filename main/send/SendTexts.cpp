#include "main/send/SendTexts.h"

#include "common/bFunctions.h"

#include <QHash>

namespace {

struct Entry
{
    const char* name;
    const char* it;
    const char* en;
};

// Kept in step with resources/lang/LANG_Postmire/600-send.lng.
const Entry kEntries[] = {
    {"NoServer", "L'account \"%1\" non ha un server SMTP.", "The account \"%1\" has no SMTP server."},
    {"NoAddress", "L'account \"%1\" non ha un indirizzo e-mail.", "The account \"%1\" has no e-mail address."},
    {"UnknownSecurity", "L'account \"%1\" ha una modalità di sicurezza sconosciuta (%2).",
     "The account \"%1\" has an unknown security mode (%2)."},
    {"NoMessageFile", "Il file del messaggio non esiste: %1", "The message file does not exist: %1"},
    {"NoAccount", "Nessun account mittente scelto.", "No sender account chosen."},
    {"NoTracking", "Il server del contatore di lettura non è configurato (Servers.ini, Tracking).",
     "The read-counter server is not configured (Servers.ini, Tracking)."},
    {"BadBatch", "Numero di destinatari per invio non valido.", "Invalid number of recipients per send."},
    {"NoRecipient", "Nessun destinatario selezionato.", "No recipient selected."},
    // Outcome of recipients whose message went out without an answer from
    // the server (the program ended, Stop, time-out): kept in the history.
    {"NotConfirmed", "Consegna non confermata", "Delivery not confirmed"},
    {"HistoryFailed", "Lo storico dell'invio non si può scrivere: %1", "The send history cannot be written: %1"},
};

QHash<QString, QString>& assigned()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

QString SendTexts::text(const char* name)
{
    const QString n = QString::fromLatin1(name);
    const auto it = assigned().constFind(n);
    if (it != assigned().cend())
        return *it;
    const bool italian = bFunctions::SiglaLingua() == QStringLiteral("ITA");
    for (const Entry& e : kEntries)
        if (n == QLatin1String(e.name))
            return QString::fromUtf8(italian ? e.it : e.en);
    return n;
}

bool SendTexts::assign(const QString& key, const QString& text)
{
    const QString prefix = QStringLiteral("SendTexts.");
    if (!key.startsWith(prefix))
        return false;
    const QString n = key.mid(prefix.size());
    for (const Entry& e : kEntries) {
        if (n == QLatin1String(e.name)) {
            assigned().insert(n, text);
            return true;
        }
    }
    return false;
}

void SendTexts::restoreBuiltIn()
{
    assigned().clear();
}
