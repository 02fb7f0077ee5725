/*
 * Builds the sender's window and outcome texts for a language code. Every code starts from the
 * design texts. "ITA" changes only the to-send label and adds the two outcome texts, while "ENG"
 * and "ESP" replace every text. Any other code keeps the design texts, has known false and leaves
 * wrongNumber and creditExhausted empty.
 */
#include "smssender/TextvaneTexts.h"

TextvaneTexts TextvaneTexts::forCode(const QString& code)
{
    TextvaneTexts t;
    t.toSend = QStringLiteral("DA INIVARE");
    t.sent = QStringLiteral("SMS Inviati");
    t.remaining = QStringLiteral("SMS Rimasti");
    t.failed = QStringLiteral("SMS Falliti");
    t.stop = QStringLiteral("Termina Invio");
    t.captionHead = QStringLiteral("[Codice campagna ");
    t.captionMiddle = QStringLiteral("] - Invio SMS in corso ");
    if (code == QLatin1String("ITA")) {
        t.known = true;
        t.toSend = QStringLiteral("SMS da inviare");
        t.wrongNumber = QStringLiteral("Numero di cellulare errato");
        t.creditExhausted = QStringLiteral("Credito insufficiente");
    } else if (code == QLatin1String("ENG")) {
        t.known = true;
        t.toSend = QStringLiteral("SMS to send");
        t.sent = QStringLiteral("SMS Sent");
        t.remaining = QStringLiteral("SMS Remained");
        t.failed = QStringLiteral("SMS Failed");
        t.stop = QStringLiteral("Stop Sending");
        t.captionHead = QStringLiteral("[Campaign code ");
        t.captionMiddle = QStringLiteral("] - Sending SMS ");
        t.wrongNumber = QStringLiteral("Mobile phone number wrong");
        t.creditExhausted = QStringLiteral("Insufficient credit");
    } else if (code == QLatin1String("ESP")) {
        t.known = true;
        t.toSend = QStringLiteral("SMS de enviar");
        t.sent = QStringLiteral("SMS Enviados");
        t.remaining = QStringLiteral("SMS Permanece");
        t.failed = QStringLiteral("SMS Failed");
        t.stop = QString::fromUtf8("Deje de Envío");
        t.captionHead = QString::fromUtf8("[Código de Campaña ");
        t.captionMiddle = QString::fromUtf8("] - Envío de SMS ");
        t.wrongNumber = QString::fromUtf8("Número de teléfono móvil equivocada");
        t.creditExhausted = QString::fromUtf8("Crédito insuficiente");
    }
    return t;
}

// For example, forCode("ENG").caption(57, 33) gives "[Campaign code 57] - Sending SMS 33%...".
QString TextvaneTexts::caption(qint64 campaignId, int percent) const
{
    return captionHead + QString::number(campaignId) + captionMiddle + QString::number(percent) +
           QStringLiteral("%...");
}
