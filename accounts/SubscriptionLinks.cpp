/*
 * Produces the subscribe and remove mailto anchors for an address, using one of three wordings
 * chosen by language name. Each wording has two parts: the query with subject and body, and the
 * visible text with the closing tag. link joins these parts around the address. A language with no
 * matching wording returns nothing.
 */
#include "accounts/SubscriptionLinks.h"

namespace SubscriptionLinks {

namespace {

struct Wording
{
    const char* language;
    const char* subscribeFirst;
    const char* subscribeSecond;
    const char* removeFirst;
    const char* removeSecond;
};

// The texts hold accented letters and are read with fromUtf8. Language names must match exactly,
// accents and case included.
const Wording kWordings[] = {
    {"Italiano",
     "?subject=SUBSCRIBE&body=Il mittente di questa mail verrà automaticamente iscritto alla nostra mailing list.",
     ">Per iscriverti alla mailing list clicca qui.</A>",
     "?subject=REMOVE&body=Il mittente di questa mail verrà automaticamente cancellato dalla nostra mailing list.",
     ">Per cancellarti dalla mailing list clicca qui.</A>"},
    {"English",
     "?subject=SUBSCRIBE&body=The sender of this message will automatically be subscribed to our mailing list.",
     ">To subscribe click here.</A>",
     "?subject=REMOVE&body=The sender of this message will automatically be removed from our mailing list.",
     ">To unsubscribe click here.</A>"},
    {"Español",
     "?subject=SUBSCRIBE&body=El remitente de este mensaje será automáticamente suscrito a nuestra mailing list.",
     ">Para suscribirse a la lista de correo, haga clic aquí</A>",
     "?subject=REMOVE&body=El remitente de este mensaje será automáticamente eliminado de nuestra mailing list.",
     ">Para anular su suscripción, haga clic aquí.</A>"},
};

QString link(const QString& address, const char* first, const char* second)
{
    // Gives "<A HREF=\"mailto:<address>?subject=...\">visible text</A>". The quote closing HREF
    // comes before the second part, which itself starts with ">".
    return QStringLiteral("<A HREF=\"mailto:") + address + QString::fromUtf8(first) + QLatin1Char('"') +
           QString::fromUtf8(second);
}

} // namespace

std::optional<Links> build(const QString& language, const QString& address)
{
    for (const Wording& w : kWordings) {
        // The first wording whose name equals the language wins; both links come from that same
        // wording.
        if (language == QString::fromUtf8(w.language))
            return Links{link(address, w.subscribeFirst, w.subscribeSecond),
                         link(address, w.removeFirst, w.removeSecond)};
    }
    return std::nullopt;
}

} // namespace SubscriptionLinks
