/*
 * Gives the mailbox check texts through static calls that all forward to one lazily built
 * KeyedTexts, filled from the built-in Italian and English entries under the "MailboxTexts" name.
 * Texts stored with assign() replace the built-in ones until restoreBuiltIn() brings those back.
 */
#include "main/listwindow/MailboxTexts.h"

#include "main/language/KeyedTexts.h"

namespace {

// Kept in step with resources/lang/LANG_Postmire/400-mailaccounts.lng.
const KeyedText kEntries[] = {
    {"MailboxRunFailed",
     "Il controllo delle caselle non è stato completato: le richieste non elaborate restano nella casella e verranno "
     "elaborate al prossimo controllo.",
     "The mailbox check did not complete: the requests not yet processed stay in the mailbox and are processed at the "
     "next check."},
    {"MailboxRunStopped", "Il controllo delle caselle è stato interrotto: quanto già elaborato è stato salvato.",
     "The mailbox check was stopped: what was already processed has been saved."},
    {"MailboxErrori", "Caselle non elaborate", "Mailboxes not processed"},
    {"MailboxNonLetti",
     "messaggi non letti e lasciati nella casella (più grandi di 32 MB o con più di 64 sezioni multipart)",
     "messages not read and left in the mailbox (larger than 32 MB or with more than 64 multipart sections)"},
    {"MailboxInCorso", "Controllo delle caselle in corso...", "Checking the mailboxes..."},
    {"MailboxCaselle", "Caselle", "Mailboxes"},
    {"MailboxMessaggi", "Messaggi", "Messages"},
    {"MailboxFerma", "Ferma", "Stop"},
};

KeyedTexts& texts()
{
    // A function-local static is built on first use, with its initialization made thread-safe by
    // the language; text, assign and restoreBuiltIn all share this one instance.
    static KeyedTexts t("MailboxTexts", kEntries);
    return t;
}

} // namespace

QString MailboxTexts::text(const char* name)
{
    return texts().text(name);
}

bool MailboxTexts::assign(const QString& key, const QString& text)
{
    // The key is passed through unchanged; whether it is known is decided by KeyedTexts, and an
    // unknown key gives false.
    return texts().assign(key, text);
}

void MailboxTexts::restoreBuiltIn()
{
    texts().restoreBuiltIn();
}
