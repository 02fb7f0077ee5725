/*
 * Serves the send path's user-facing messages from one keyed table of built-in texts. Each entry
 * pairs a key with an Italian and an English text, and the %1 and %2 slots are filled by the
 * caller. A single shared KeyedTexts instance backs every lookup, so loaded replacements and the
 * restore of the built-in texts act on the same table.
 */
#include "main/send/SendTexts.h"

#include "main/language/KeyedTexts.h"

namespace {

// Kept in step with resources/lang/LANG_Postmire/600-send.lng.
const KeyedText kEntries[] = {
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

// Function-local static, built from kEntries on first use and then shared by text, assign and
// restoreBuiltIn.
KeyedTexts& texts()
{
    // "SendTexts" is the name the table is registered under in KeyedTexts.
    static KeyedTexts t("SendTexts", kEntries);
    return t;
}

} // namespace

QString SendTexts::text(const char* name)
{
    return texts().text(name);
}

// Replaces the text under key in the shared table and returns what KeyedTexts::assign reports.
bool SendTexts::assign(const QString& key, const QString& text)
{
    return texts().assign(key, text);
}

// Puts back the texts of kEntries, dropping every text set through assign.
void SendTexts::restoreBuiltIn()
{
    texts().restoreBuiltIn();
}
