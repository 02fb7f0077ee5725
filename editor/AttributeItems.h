#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

// What the design view reports of the element at the caret or selection.
struct DesignElement
{
    // "Control" (an element selected as an object), "Text" (a text
    // selection) or "None" (a caret).
    QString selectionType;
    // Tag name of the control (for "Control") or of the text range's parent
    // element, upper case; empty when there is none.
    QString tag;
    QString id, className, title;
    // Attributes as the document holds them, by lower-case name.
    QVariantMap attributes;
    // Typed properties of form fields (name, value, size, maxLength, align,
    // src, disabled, checked, cols, rows).
    QVariantMap properties;

    bool hasAttribute(const QString& name) const { return attributes.contains(name.toLower()); }
    QVariant attribute(const QString& name) const { return attributes.value(name.toLower()); }
};

// The attribute pane's lists: per tag, the items that the user edits, and
// how an edited item is written back into the element.
namespace AttributeItems {

enum class Kind { Text, Boolean, Colour };
enum class Source { Id, ClassName, Title, Attribute, Property, Colour };

struct Item
{
    QString caption;
    QString tag; // the attribute name, the key of the write-back
    Kind kind = Kind::Text;
    Source source = Source::Attribute;
    QStringList choices;       // fixed drop-down choices
    bool dropDown = false;     // a drop-down button (the class list or choices)
    bool imageButtons = false; // the "..." and "Edit" buttons
    QVariant value;            // filled by items()
};

struct Category
{
    QString caption = QStringLiteral("None");
    QVector<Item> items;
};

// Tags listed when selected as an object, and when holding the caret or a
// text selection.
const QStringList& controlTags();
const QStringList& textTags();

// The tag whose list applies (the element's tag), or empty when the element
// gets no items; objectSelected tells whether it was found as a control.
QString classify(const DesignElement& element, bool* objectSelected = nullptr);

// The category for the element: its caption and the items with their values.
Category items(const DesignElement& element);
// The items of one tag's list without values ("FONT" with or without colour).
QVector<Item> listFor(const QString& tag, bool withColour = true);

// How one edit is written into the element.
struct Write
{
    enum What { Nothing, Id, ClassName, Title, Attribute, Property };
    What what = Nothing;
    QString name;            // attribute or property name
    QVariant value;          // text, whole number or Boolean
    bool clearFirst = false; // the attribute is first set to "" (picture sources)
};

// The write for an edit of item tag `tag` to `value` on the element (as the
// pane found it); false with an error when the value cannot be written
// (a colour that is not "r;g;b"). Form-field values that do not convert are
// skipped (Nothing) without an error.
bool write(const DesignElement& element, const QString& tag, const QString& value, Write* out,
           QString* error = nullptr);

// Class names offered by the "Class" list: the selectors of style rules that
// begin with ".", without the dot, in rule order.
QStringList classNames(const QStringList& selectors);

} // namespace AttributeItems
