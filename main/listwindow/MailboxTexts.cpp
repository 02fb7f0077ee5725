#include "main/listwindow/MailboxTexts.h"

#include "common/bFunctions.h"

#include <QHash>

namespace {

struct Entry
{
    const char* name;
    const char* it;
    const char* en;
};

// Kept in step with resources/lang/LANG_Postmire/400-mailaccounts.lng.
const Entry kEntries[] = {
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

QHash<QString, QString>& assigned()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

QString MailboxTexts::text(const char* name)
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

bool MailboxTexts::assign(const QString& key, const QString& text)
{
    const QString prefix = QStringLiteral("MailboxTexts.");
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

void MailboxTexts::restoreBuiltIn()
{
    assigned().clear();
}
