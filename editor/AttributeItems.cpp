/*
 * Decides which attribute rows the editor's properties list shows for a selected document element,
 * fills them with the element's values, and turns one edited row back into one Write. classify
 * picks the tag to list from the selection type and two fixed tag lists. listFor builds the rows
 * for that tag, starting with ID and Class. items reads each row's value according to its Source,
 * and write maps a tag and value to a Write, checking colours and form-field numbers and booleans.
 * classNames keeps the selectors that begin with a dot, without the dot.
 */
#include "editor/AttributeItems.h"

#include "editor/ColourCodes.h"

namespace {

using AttributeItems::Item;
using AttributeItems::Kind;
using AttributeItems::Source;

Item text(const char* caption, const char* tag, Source source = Source::Attribute, QStringList choices = {})
{
    Item i;
    i.caption = QString::fromLatin1(caption);
    i.tag = QString::fromLatin1(tag);
    i.source = source;
    i.choices = std::move(choices);
    // A row is a drop-down only when it has a fixed list of choices.
    i.dropDown = !i.choices.isEmpty();
    return i;
}

Item colour(const char* caption, const char* tag)
{
    // Colour rows are read from an attribute converted by HTMLtoRGB, and they show as the Colour
    // kind.
    Item i = text(caption, tag, Source::Colour);
    i.kind = Kind::Colour;
    return i;
}

Item boolean(const char* caption, const char* tag)
{
    // Boolean rows are read from the element's properties, not its attributes.
    Item i = text(caption, tag, Source::Property);
    i.kind = Kind::Boolean;
    return i;
}

Item image(const char* caption, const char* tag)
{
    Item i = text(caption, tag);
    i.imageButtons = true;
    return i;
}

QVector<Item> head()
{
    // Class is marked as a drop-down even though it has no choices here, unlike text(), which sets
    // dropDown only from choices.
    Item cls = text("Class", "class", Source::ClassName);
    cls.dropDown = true;
    return {text("ID", "id", Source::Id), cls};
}

QStringList words(const char* list)
{
    // The lists are split on single spaces, so each word becomes one entry.
    return QString::fromLatin1(list).split(u' ');
}

QString upper(const QString& s)
{
    return s.trimmed().toUpper();
}

bool toWhole(const QString& v, int* out)
{
    bool ok = false;
    // Any number text is accepted and rounded half away from zero: "12.5" gives 13 and "-2.5"
    // gives -3. Text that is not a number fails.
    const double d = v.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    *out = int(std::lround(d));
    return true;
}

bool toBoolean(const QString& v, bool* out)
{
    // The comparison ignores case after trimming, and "-1" counts as true. Anything outside the
    // two sets fails.
    const QString t = v.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("vero") || t == QLatin1String("1") ||
        t == QLatin1String("-1") || t == QLatin1String("yes")) {
        *out = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("falso") || t == QLatin1String("0") ||
        t == QLatin1String("no")) {
        *out = false;
        return true;
    }
    return false;
}

} // namespace

namespace AttributeItems {

const QStringList& controlTags()
{
    static const QStringList tags = words("IMG TABLE INPUT TEXTAREA SELECT");
    return tags;
}

const QStringList& textTags()
{
    static const QStringList tags = words("TD BODY P DIV CENTER A SPAN FONT B STRONG EM U LI OL");
    return tags;
}

QVector<Item> listFor(const QString& tagName, bool withColour)
{
    const QString tag = upper(tagName);
    QVector<Item> l = head();
    // Horizontal align for TD also offers justify, but for TABLE it does not.
    const QStringList hAlign = words("center left right");
    const QStringList hAlignJ = words("center left right justify");
    const QStringList vAlign = words("middle top bottom baseline");
    if (tag == QLatin1String("IMG")) {
        l << image("Image", "src") << text("Width", "width") << text("Height", "height") << text("Hor. space", "hspace")
          << text("Ver. space", "vspace") << text("Border", "border")
          << text("Align", "align", Source::Attribute,
                  words("absbottom absmiddle baseline bottom left middle right texttop top"))
          << text("Title", "title", Source::Title) << text("Alt", "alt");
    } else if (tag == QLatin1String("TABLE") || tag == QLatin1String("TD")) {
        l << image("BG Image", "background") << colour("BG color", "bgColor") << text("Width", "width")
          << text("Height", "height")
          << text("Hor. align", "align", Source::Attribute, tag == QLatin1String("TD") ? hAlignJ : hAlign)
          << text("Ver. align", "vAlign", Source::Attribute, vAlign) << text("Border", "border")
          << colour("Border Color", "borderColor") << text("Title", "title", Source::Title);
    } else if (tag == QLatin1String("INPUT")) {
        l << text("Name", "name", Source::Property) << text("Value", "value", Source::Property)
          << text("Size", "size", Source::Property) << text("Max length", "maxLength", Source::Property)
          << text("Align", "align", Source::Property, hAlign) << text("Src", "src", Source::Property)
          << boolean("Disabled", "disabled") << boolean("Checked", "checked");
    } else if (tag == QLatin1String("TEXTAREA")) {
        l << text("Name", "name", Source::Property) << text("Value", "value", Source::Property)
          << text("Cols", "cols", Source::Property) << text("Rows", "rows", Source::Property)
          << boolean("Disabled", "disabled");
    } else if (tag == QLatin1String("SELECT")) {
        l << text("Name", "name", Source::Property) << text("Value", "value", Source::Property)
          << text("Size", "size", Source::Property) << boolean("Disabled", "disabled");
    } else if (tag == QLatin1String("BODY")) {
        l << image("BG Image", "background") << colour("BG color", "bgColor") << text("BG properties", "bgProperties")
          << colour("Text color", "text") << colour("Link color", "link") << colour("Active link", "aLink")
          << colour("Visited link", "vLink") << text("Left margin", "leftmargin") << text("Right margin", "rightmargin")
          << text("Top margin", "topmargin") << text("Bottom margin", "bottommargin")
          << text("Margin width", "marginwidth") << text("Margin height", "marginheight");
    } else if (tag == QLatin1String("P") || tag == QLatin1String("DIV") || tag == QLatin1String("CENTER")) {
        l << text("Align", "align", Source::Attribute, hAlignJ) << text("Title", "title", Source::Title);
    } else if (tag == QLatin1String("A")) {
        l << text("Link", "href") << text("Target", "target") << text("Title", "title", Source::Title)
          << text("Name", "name");
    } else if (tag == QLatin1String("SPAN")) {
        l << text("Title", "title", Source::Title);
    } else if (QStringList{QStringLiteral("FONT"), QStringLiteral("B"), QStringLiteral("STRONG"), QStringLiteral("EM"),
                           QStringLiteral("U"), QStringLiteral("LI"), QStringLiteral("OL")}
                   .contains(tag)) {
        // FONT always gets a Color row. The other text tags get one only when the element has a
        // color attribute, for example a B with color="red".
        if (withColour || tag == QLatin1String("FONT"))
            l << colour("Color", "color");
        l << text("Size", "size") << text("Pointsize", "pointsize") << text("Title", "title", Source::Title);
    } else {
        // An unknown tag gets no rows at all, not even ID and Class.
        return {};
    }
    return l;
}

QString classify(const DesignElement& e, bool* objectSelected)
{
    const QString tag = upper(e.tag);
    if (objectSelected)
        *objectSelected = false;
    // A Control selection lists only control tags and marks an object as selected. A Text
    // selection and a caret both list only text tags.
    if (e.selectionType == QLatin1String("Control")) {
        if (objectSelected)
            *objectSelected = true;
        return controlTags().contains(tag) ? tag : QString();
    }
    if (e.selectionType == QLatin1String("Text"))
        return textTags().contains(tag) ? tag : QString();
    // A caret: a text tag lists its items; a caret inside an object tag finds
    // no control and lists nothing.
    return textTags().contains(tag) ? tag : QString();
}

Category items(const DesignElement& e)
{
    Category c;
    const QString tag = upper(e.tag);
    // The caption shows the tag for a Control or Text selection, and for a caret only on a text
    // tag. A caret on an IMG gets neither caption nor rows. A Control selection of a P gets its
    // caption but no rows, because classify answers empty.
    const bool caretInObject = e.selectionType != QLatin1String("Control") &&
                               e.selectionType != QLatin1String("Text") && controlTags().contains(tag);
    if (!tag.isEmpty() && !caretInObject &&
        (e.selectionType == QLatin1String("Control") || e.selectionType == QLatin1String("Text") ||
         textTags().contains(tag)))
        c.caption = tag;
    const QString listed = classify(e);
    if (listed.isEmpty())
        return c;
    // Whether the Color row appears depends on the attribute being present, matching listFor's
    // withColour.
    const bool withColour = e.hasAttribute(QStringLiteral("color"));
    c.items = listFor(listed, withColour);
    for (Item& i : c.items) {
        switch (i.source) {
        case Source::Id:
            i.value = e.id;
            break;
        case Source::ClassName:
            i.value = e.className;
            break;
        case Source::Title:
            i.value = e.title;
            break;
        case Source::Attribute:
            i.value = e.attribute(i.tag);
            break;
        case Source::Property:
            i.value = e.properties.value(i.tag);
            break;
        case Source::Colour:
            i.value = ColourCodes::HTMLtoRGB(e.attribute(i.tag).toString());
            break;
        }
    }
    return c;
}

bool write(const DesignElement& e, const QString& tag, const QString& value, Write* out, QString* error)
{
    Write w;
    bool objectSelected = false;
    const QString listed = classify(e, &objectSelected);
    // These are the tags whose values are colours for the listed tag. A match is checked and
    // written in HTML form instead of as raw text.
    const QStringList colourTags = [&]() -> QStringList {
        if (listed == QLatin1String("TABLE") || listed == QLatin1String("TD"))
            return {QStringLiteral("bgColor"), QStringLiteral("borderColor")};
        if (listed == QLatin1String("BODY"))
            return {QStringLiteral("bgColor"), QStringLiteral("text"), QStringLiteral("aLink"), QStringLiteral("vLink"),
                    QStringLiteral("link")};
        if (QStringList{QStringLiteral("FONT"), QStringLiteral("B"), QStringLiteral("STRONG"), QStringLiteral("EM"),
                        QStringLiteral("U"), QStringLiteral("LI"), QStringLiteral("OL")}
                .contains(listed))
            return {QStringLiteral("color")};
        return {};
    }();
    const bool formField =
        listed == QLatin1String("INPUT") || listed == QLatin1String("TEXTAREA") || listed == QLatin1String("SELECT");
    // Nothing is listed, so the call still returns true and out receives a default Write.
    if (listed.isEmpty()) {
        // Nothing listed there, nothing written.
    } else if (tag == QLatin1String("id")) {
        w.what = Write::Id;
        w.value = value;
    } else if (tag == QLatin1String("class")) {
        w.what = Write::ClassName;
        w.value = value;
    } else if (tag == QLatin1String("title") && !formField) {
        w.what = Write::Title;
        w.value = value;
    } else if (colourTags.contains(tag)) {
        int colour = 0;
        // An invalid colour makes the call fail, with error set by fromTriple and out left
        // untouched.
        if (!ColourCodes::fromTriple(value, &colour, error))
            return false;
        w.what = Write::Attribute;
        w.name = tag;
        w.value = ColourCodes::RGBtoHTML(colour);
    } else if (formField) {
        static const QStringList wholes{QStringLiteral("size"), QStringLiteral("maxLength"), QStringLiteral("cols"),
                                        QStringLiteral("rows")};
        static const QStringList booleans{QStringLiteral("disabled"), QStringLiteral("checked")};
        static const QStringList texts{QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("align"),
                                       QStringLiteral("src")};
        const QVector<Item> list = listFor(listed);
        // Only rows that listFor shows for this tag become properties. "checked" on a TEXTAREA is
        // not listed there, so it is written as an attribute.
        const bool listedHere = std::any_of(list.begin(), list.end(), [&](const Item& i) { return i.tag == tag; });
        if (listedHere && wholes.contains(tag)) {
            int n = 0;
            // A value that cannot be read as a number, and below as a boolean, leaves w empty, yet
            // the call still returns true with no error.
            if (toWhole(value, &n)) {
                w.what = Write::Property;
                w.name = tag;
                w.value = n;
            }
        } else if (listedHere && booleans.contains(tag)) {
            bool b = false;
            if (toBoolean(value, &b)) {
                w.what = Write::Property;
                w.name = tag;
                w.value = b;
            }
        } else if (listedHere && texts.contains(tag)) {
            w.what = Write::Property;
            w.name = tag;
            w.value = value;
        } else {
            w.what = Write::Attribute;
            w.name = tag;
            w.value = value;
        }
    } else {
        w.what = Write::Attribute;
        w.name = tag;
        w.value = value;
        // Only an IMG source asks for the old value to be cleared before the new one is written.
        w.clearFirst = listed == QLatin1String("IMG") && tag == QLatin1String("src");
    }
    if (out)
        *out = w;
    return true;
}

QStringList classNames(const QStringList& selectors)
{
    QStringList names;
    for (const QString& s : selectors)
        if (s.startsWith(u'.'))
            names << s.mid(1);
    return names;
}

} // namespace AttributeItems
