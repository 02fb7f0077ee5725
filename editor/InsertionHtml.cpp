/*
 * Maps editor command ids to the HTML they insert by searching two fixed tables, one of literal
 * fragments and one of merge fields that become ":::field:::" tags. The id lists are read from the
 * same tables in the same order, so menus and lookups stay in step. The unsubscribe link and the
 * sound element wrap outside values in markup, passing them through escapeAttribute after
 * percent-encoding or turning them into a URL. Unknown ids and blank inputs give an empty string
 * rather than an error.
 */
#include "editor/InsertionHtml.h"

#include <QHash>
#include <QUrl>

namespace {

// Pairs a command id with the HTML it inserts; both are Latin-1 literals, read through
// QLatin1String and fromLatin1.
struct Fragment
{
    const char* id;
    const char* html;
};

// Entry order is the order fragmentCommands returns; with a duplicate id, fragment would return
// only the first match.
const Fragment Fragments[] = {
    {"cmdHR", "<hr>"},
    {"cmdTable", "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\"><tr><td>Cella1</td>"
                 "<td>Cella2</td><td>Cella3</td></tr></table>"},
    {"cmdModuliForm", "<form name=\"form1\" method=\"get\" action=\"\"></form>"},
    {"cmdModuliText", "<input name=\"text1\" type=\"text\" value=\"\" SIZE=\"20\">"},
    {"cmdModuliTextArea", "<textarea name=\"textarea1\" COLS=\"40\" ROWS=\"6\"></textarea>"},
    {"cmdModuliCheckBox", "<input type=\"checkbox\" name=\"checkbox1\" value=\"checkbox\">"},
    {"cmdModuliRadioButton", "<input type=\"radio\" name=\"radiobutton\" value=\"radiobutton\">"},
    {"cmdModuliList", "<select name=\"select1\" SIZE=\"6\"><option value=\"1\">valore1</option>"
                      "<option value=\"2\">valore2</option></select>"},
    {"cmdModuliListMenu", "<select name=\"select1\"><option value=\"1\">valore1</option>"
                          "<option value=\"2\">valore2</option></select>"},
    {"cmdModuliHidden", "<input type=\"hidden\" name=\"hiddenField1\">"},
};

struct Merge
{
    const char* id;
    const char* field;
};

// Each field name is wrapped as ":::name:::" by mergeTag; the 28 entries give mergeCommands its
// order.
const Merge MergeFields[] = {
    {"cmdVarRgs", "rgs"},       {"cmdVarPiva", "piva"},     {"cmdVarCog", "cog"},       {"cmdVarNom", "nom"},
    {"cmdVarCodFis", "codfis"}, {"cmdVarInd", "ind"},       {"cmdVarCap", "cap"},       {"cmdVarLoc", "loc"},
    {"cmdVarProv", "prov"},     {"cmdVarTel", "tel"},       {"cmdVarFax", "fax"},       {"cmdVarCell", "cell"},
    {"cmdVarEmail", "email"},   {"cmdVarCampo1", "campo1"}, {"cmdVarCampo2", "campo2"}, {"cmdVarCampo3", "campo3"},
    {"cmdVarCampo4", "campo4"}, {"cmdVarCampo5", "campo5"}, {"cmdVarCampo6", "campo6"}, {"cmdVarCampo7", "campo7"},
    {"cmdVarCampo8", "campo8"}, {"cmdVarCampo9", "campo9"}, {"cmdVarData1", "data1"},   {"cmdVarData2", "data2"},
    {"cmdVarData3", "data3"},   {"cmdVarOra1", "ora1"},     {"cmdVarOra2", "ora2"},     {"cmdVarOra3", "ora3"},
};

} // namespace

namespace InsertionHtml {

// Linear search with an exact, case-sensitive comparison; an unknown id falls through to the empty
// QString.
QString fragment(const QString& commandId)
{
    for (const Fragment& f : Fragments)
        if (commandId == QLatin1String(f.id))
            return QString::fromLatin1(f.html);
    return {};
}

QStringList fragmentCommands()
{
    QStringList ids;
    for (const Fragment& f : Fragments)
        ids << QString::fromLatin1(f.id);
    return ids;
}

// For example "cmdVarCap" finds "cap" and returns ":::cap:::"; any other id returns an empty
// string.
QString mergeTag(const QString& commandId)
{
    for (const Merge& m : MergeFields)
        if (commandId == QLatin1String(m.id))
            return QStringLiteral(":::%1:::").arg(QLatin1String(m.field));
    return {};
}

QStringList mergeCommands()
{
    QStringList ids;
    for (const Merge& m : MergeFields)
        ids << QString::fromLatin1(m.id);
    return ids;
}

// The language name must match exactly, so "english" gives an empty string. The non-ASCII name is
// compared as a QStringLiteral, which builds its UTF-16 text from the source literal.
QString unsubscribeLink(const QString& address, const QString& language)
{
    QString closing;
    if (language == QLatin1String("Italiano"))
        closing = QStringLiteral("Per cancellarti dalla mailing list clicca qui.");
    else if (language == QLatin1String("English"))
        closing = QStringLiteral("To unsubscribe click here.");
    else if (language == QStringLiteral("Español"))
        closing = QStringLiteral("Para anular su suscripción, haga clic aquí.");
    else
        return {};
    // The address may hold anything the account program accepted: it is
    // percent-encoded, so it can neither end the attribute nor add fields.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
    return QStringLiteral("<a href=\"mailto:") + escapeAttribute(encoded) + QStringLiteral("?subject=REMOVE\">") +
           closing + QStringLiteral("</a>");
}

QString fileUrl(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return {};
    const QUrl url(p);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        return url.toString(QUrl::FullyEncoded);
    QString local = p;
    local.replace(u'\\', u'/');
    return QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded);
}

// A blank path gives nothing. Otherwise the element starts with a non-breaking space. Endless play
// writes loop=infinite; otherwise repeats is printed as given, so 3 gives "loop=3>" and zero or
// negative counts are not changed.
QString soundElement(const QString& path, bool endless, int repeats)
{
    if (path.trimmed().isEmpty())
        return {};
    QString html = QStringLiteral("&nbsp;<bgsound balance=0 src=\"") + escapeAttribute(fileUrl(path));
    if (endless)
        html += QStringLiteral("\" volume=0 loop=infinite>");
    else
        html += QStringLiteral("\" volume=0 loop=") + QString::number(repeats) + u'>';
    return html;
}

// Only &, ", < and > are replaced; single quotes are copied, so the result is meant for values
// between double quotes. The reserved size is only a lower bound, because each replacement adds
// characters.
QString escapeAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Relies on QString::toHtmlEscaped, which replaces <, >, & and the double quote.
QString escapeText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace InsertionHtml
