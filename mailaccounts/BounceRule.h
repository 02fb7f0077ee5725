#pragma once

#include <QString>
#include <QStringList>

class InboundMessage;

// One bounce rule: a returned message whose chosen part meets the condition
// against the text is a bounce. Field and condition are the list positions of
// the rule editor ("bVAR.bce_Campo0..3", "bVAR.bce_Condizione0..3").
struct BounceRule
{
    enum Field { Subject = 0, Sender = 1, Body = 2, Headers = 3 };
    enum Condition { Contains = 0, BeginsWith = 1, EndsWith = 2, Equals = 3 };

    qint64 id = 0;
    int campo = Subject;
    int condizione = Contains;
    QString testo;
    bool attiva = true;

    // Letter case is ignored; an empty text never matches.
    bool matches(const InboundMessage& message) const;

    static QStringList fieldKeys();
    static QStringList conditionKeys();
};
