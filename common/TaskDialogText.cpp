/*
 * Turns dialog texts into what a label shows. toRichText walks the anchor matches, escaping the
 * plain text between them and rebuilding an anchor only when isOpenableLink accepts its address.
 * toPlainText keeps only the labels. Both use one pattern compiled once, and the QString form of
 * isOpenableLink trims and parses strictly before the QUrl form checks the scheme, then the host
 * or the mailto path.
 */
#include "common/TaskDialogText.h"

#include <QRegularExpression>

namespace {

// <A HREF="address">label</A>, letter case free, blanks allowed around "=".
const QRegularExpression& anchorPattern()
{
    // The label is matched lazily so two anchors in one text stay two matches, and dot-all lets a
    // label span lines.
    static const QRegularExpression pattern(QStringLiteral(R"re(<a\s+href\s*=\s*"([^"]*)"\s*>(.*?)</a\s*>)re"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString escapeLines(const QString& text)
{
    QString normal = text;
    // CRLF is folded first so it becomes one <br>, not two.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString html = normal.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

namespace TaskDialogText {

bool isOpenableLink(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    return false;
}

bool isOpenableLink(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    return isOpenableLink(QUrl(trimmed, QUrl::StrictMode));
}

QString toRichText(const QString& text)
{
    QString html;
    qsizetype last = 0;
    auto it = anchorPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // Text before each match is escaped on its own, so markup outside a recognised anchor
        // shows as literal characters.
        html += escapeLines(text.mid(last, match.capturedStart() - last));
        const QString address = match.captured(1).trimmed();
        const QString label = escapeLines(match.captured(2));
        if (isOpenableLink(address)) {
            // The address is encoded and HTML-escaped, so a quote in it cannot end the href
            // attribute.
            const QString href = QString::fromLatin1(QUrl(address, QUrl::StrictMode).toEncoded()).toHtmlEscaped();
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(href, label);
        } else {
            html += label;
        }
        last = match.capturedEnd();
    }
    html += escapeLines(text.mid(last));
    return html;
}

QString toPlainText(const QString& text)
{
    QString plain = text;
    // The result is not escaped, and the address is dropped whether it is openable or not: '<a
    // href="x">Go</a>!' gives 'Go!'.
    plain.replace(anchorPattern(), QStringLiteral("\\2"));
    return plain;
}

} // namespace TaskDialogText
