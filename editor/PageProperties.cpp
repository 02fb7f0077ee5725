/*
 * Turns a page's attributes into editable properties, giving unset margins "10" and converting
 * colours through ColourCodes. changes then compares a shown set with an edited one and lists only
 * the differences, as body attributes or document colours, in a fixed order.
 */
#include "editor/PageProperties.h"

#include "editor/ColourCodes.h"

namespace {

// Only a null value takes the fallback: an empty attribute stays empty after trimming instead of
// becoming "10".
QString nvl(const QString& value, const QString& fallback)
{
    return value.isNull() ? fallback : value.trimmed();
}

} // namespace

PageProperties PageProperties::fromPage(const Page& page)
{
    PageProperties p;
    const QString ten = QStringLiteral("10");
    p.leftmargin = nvl(page.leftmargin, ten);
    p.topmargin = nvl(page.topmargin, ten);
    p.marginwidth = nvl(page.marginwidth, ten);
    p.marginheight = nvl(page.marginheight, ten);
    p.bgColor = ColourCodes::HTMLtoRGB(page.bgColor);
    p.fgColor = ColourCodes::HTMLtoRGB(page.fgColor);
    p.linkColor = ColourCodes::HTMLtoRGB(page.linkColor);
    p.alinkColor = ColourCodes::HTMLtoRGB(page.alinkColor);
    p.vlinkColor = ColourCodes::HTMLtoRGB(page.vlinkColor);
    // A null fallback keeps an unset background null rather than empty.
    p.background = nvl(page.background, QString());
    return p;
}

// Text is compared after trimming and written trimmed. Colours compare only their low 24 bits, so
// 0x01FF0000 and 0x00FF0000 count as equal. A changed colour is written through RGBtoHTML of the
// edited value.
QVector<PageProperties::Change> PageProperties::changes(const PageProperties& shown, const PageProperties& edited)
{
    QVector<Change> out;
    auto text = [&](const char* name, const QString& before, const QString& after) {
        if (before.trimmed() != after.trimmed())
            out.append({Change::BodyAttribute, QString::fromLatin1(name), after.trimmed()});
    };
    auto colour = [&](const char* name, int before, int after) {
        if ((before & 0xFFFFFF) != (after & 0xFFFFFF))
            out.append({Change::DocumentColour, QString::fromLatin1(name), ColourCodes::RGBtoHTML(after)});
    };
    text("leftmargin", shown.leftmargin, edited.leftmargin);
    text("topmargin", shown.topmargin, edited.topmargin);
    text("marginwidth", shown.marginwidth, edited.marginwidth);
    text("marginheight", shown.marginheight, edited.marginheight);
    colour("bgColor", shown.bgColor, edited.bgColor);
    colour("fgColor", shown.fgColor, edited.fgColor);
    colour("linkColor", shown.linkColor, edited.linkColor);
    colour("alinkColor", shown.alinkColor, edited.alinkColor);
    colour("vlinkColor", shown.vlinkColor, edited.vlinkColor);
    text("background", shown.background, edited.background);
    return out;
}
