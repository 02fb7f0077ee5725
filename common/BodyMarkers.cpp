/*
 * Edits message-body HTML by plain text replacement: it places, strips or fills the read-counter
 * marker and removes design-time attributes.
 */
#include "common/BodyMarkers.h"

const QString BodyMarkers::Marker = QStringLiteral("<READCOUNTER>");

QString BodyMarkers::InserisciTag_READCOUNTER(const QString& html, bool counterOn)
{
    QString s = html;
    // Existing markers are removed first, so repeated calls never stack them; with the counter
    // off, the result carries none.
    s.remove(Marker);
    if (counterOn) {
        // Only these three spellings of the closing tag get a marker; a casing such as "</bOdy>"
        // gets none.
        s.replace(QStringLiteral("</BODY>"), Marker + QStringLiteral("</BODY>"));
        s.replace(QStringLiteral("</body>"), Marker + QStringLiteral("</body>"));
        s.replace(QStringLiteral("</Body>"), Marker + QStringLiteral("</Body>"));
    }
    return s;
}

QString BodyMarkers::EliminaTag_DESIGNTIMESP(const QString& html)
{
    QString s = html;
    for (const char* t : {"DESIGNTIMESP=\"-1\"", "designtimesp=\"-1\"", "DESIGNTIMESP='-1'", "designtimesp='-1'",
                          "DESIGNTIMESP=-1", "designtimesp=-1"})
        s.remove(QString::fromLatin1(t));
    return s;
}

QString BodyMarkers::ReadCounter(const QString& html, const QString& image, bool counterOn)
{
    if (!counterOn)
        return html;
    QString s = html;
    s.replace(Marker, image);
    return s;
}
