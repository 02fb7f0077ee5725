/*
 * Holds the built-in Italian and English texts of the SMS messages in a keyed table. Lookups,
 * language-file overrides and resets all go through one shared KeyedTexts instance named
 * "SmsTexts". Callers pass the bare name, such as "NoRecipient", and fill %1 and %2 with
 * QString::arg, as the registration does with "RegistrationFailed". Each entry holds a key, then
 * the Italian text, then the English text.
 */
#include "main/sms/SmsTexts.h"

#include "main/language/KeyedTexts.h"

namespace {

// Kept in step with resources/lang/LANG_Postmire/700-sms.lng.
const KeyedText kEntries[] = {
    {"GatewayNotConfigured", "Il gateway SMS non è configurato (Servers.ini, SmsGateway).",
     "The SMS gateway is not configured (Servers.ini, SmsGateway)."},
    {"GatewayBadAddress", "L'indirizzo del gateway SMS non è valido (Servers.ini, SmsGateway): %1",
     "The SMS gateway address is not valid (Servers.ini, SmsGateway): %1"},
    {"GatewayUnknownService", "Servizio SMS sconosciuto: %1", "Unknown SMS service: %1"},
    {"GatewayNoAnswer", "Il gateway SMS non ha risposto: %1", "The SMS gateway did not answer: %1"},
    {"GatewayHttpStatus", "Il gateway SMS ha risposto con l'errore HTTP %1.",
     "The SMS gateway answered with HTTP error %1."},
    {"GatewayEmptyAnswer", "Il gateway SMS ha dato una risposta vuota.", "The SMS gateway gave an empty answer."},
    {"GatewayBadAnswer", "Il gateway SMS ha dato una risposta non valida: %1",
     "The SMS gateway gave an answer that is not valid: %1"},
    {"PasswordUnreadable", "La password dell'account SMS non si può leggere: %1",
     "The password of the SMS account cannot be read: %1"},
    {"CheckFailed", "Il controllo del credito non è riuscito.", "The credit check failed."},
    {"NoAccount", "Nessun account SMS scelto: crearne uno in Account SMS.",
     "No SMS account chosen: create one in SMS accounts."},
    {"NoRecipient", "Nessun destinatario selezionato ha un numero di cellulare valido.",
     "No selected recipient has a valid mobile number."},
    {"RegistrationFailed", "L'invio degli SMS non è stato registrato: %1", "The SMS send was not registered: %1"},
    {"SenderNotStarted", "Il programma di invio SMS non è partito: %1", "The SMS sender program did not start: %1"},
    {"ScheduleFailed", "L'invio programmato non è stato creato: %1", "The scheduled send was not created: %1"},
    {"OtherUser", "Gli invii programmati partono con l'utente che li programma (%1): l'utente \"%2\" non si può usare.",
     "Scheduled sends run as the user who schedules them (%1): the user \"%2\" cannot be used."},
    {"TaskRemovalFailed", "L'invio programmato %1 non è stato eliminato: %2",
     "The scheduled send %1 was not removed: %2"},
    {"RestoreFailed", "Il ripristino non è stato eseguito: %1", "The restore was not done: %1"},
    {"BackupFailed", "La copia di sicurezza non è stata eseguita: %1", "The backup was not made: %1"},
    {"DatabaseError", "Errore del database SMS: %1", "SMS database error: %1"},
    {"PasswordTooLong", "La password è troppo lunga (al massimo 100 caratteri).",
     "The password is too long (100 characters at most)."},
    {"NotConfirmed", "Non confermato: l'invio si è interrotto durante la richiesta",
     "Not confirmed: the sender stopped during the request"},
};

// Made on the first call and then shared by every entry point, so a text stored by assign() is
// what text() returns afterwards, until restoreBuiltIn() or another assign() replaces it.
KeyedTexts& texts()
{
    static KeyedTexts t("SmsTexts", kEntries);
    return t;
}

} // namespace

// name must be one of the keys above. Callers rely on the placeholders their entry holds; for
// example, "OtherUser" takes two arg() values.
QString SmsTexts::text(const char* name)
{
    return texts().text(name);
}

// key is the language file's key, and the shared table decides whether it is known.
bool SmsTexts::assign(const QString& key, const QString& text)
{
    return texts().assign(key, text);
}

// Puts the shared table back to the built-in texts, dropping what assign() stored.
void SmsTexts::restoreBuiltIn()
{
    texts().restoreBuiltIn();
}
