#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "messagefile/HtmlNesting.h"

#include <chrono>
#include <cstddef>
#include <memory>

// What parsing one document may take. The defaults hold wherever the
// programs read HTML; ordinary pages stay far below them.
struct HtmlParseLimits
{
    int maxDepth = HtmlNesting::kMaxDepth;
    int maxFormatting = HtmlNesting::kMaxFormatting;
    // Time and memory grow with the text.
    std::chrono::milliseconds timeBase{400};
    std::chrono::milliseconds timePerKiB{4};
    size_t memoryBase = size_t(64) << 20;
    size_t memoryPerByte = 128;
};

// An HTML text parsed with gumbo, edited in place: attribute values are
// replaced (or a style attribute inserted) inside the original text, so
// everything else of the document stays byte for byte as written.
//
// Hostile markup is read in bounded time and memory: tags past the nesting
// limits are taken as text, and a parse that runs past its time or memory
// is abandoned (no elements). Either way isComplete() is false; the text
// itself is never changed.
class HtmlDocument
{
public:
    explicit HtmlDocument(const QString& html);
    HtmlDocument(const QString& html, const HtmlParseLimits& limits);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // An image reference: the element's "src" attribute, or its "background"
    // when it has no "src".
    struct ImageRef
    {
        int element = -1;  // index of the element in document order
        QString attribute; // "src" or "background"
        QString value;     // the attribute value, entities decoded
    };
    QList<ImageRef> imageReferences() const;

    // Replaces the value of an attribute of an element (queued; see toHtml).
    void setAttribute(int element, const QString& attribute, const QString& value);

    // Appends the declarations of the document's style rules whose selector is
    // exactly a tag name, "." and one class, or "#" and an id to the inline
    // style of the matching elements (tag, then classes, then id). Selectors
    // compare without regard to case; for a selector written twice the rule of
    // the later style sheet, and within one sheet the earlier rule, is used.
    // The declarations copied in all stay within InlineStyleBudgetBase plus
    // InlineStyleBudgetPerByte characters per byte of the document: the
    // elements past that keep their style as it is.
    void inlineStyles();
    // Generous for real mail: receivers cut messages past about 100 KB.
    static constexpr qsizetype InlineStyleBudgetBase = 256 * 1024;
    static constexpr qsizetype InlineStyleBudgetPerByte = 2;

    // The document with every queued edit applied.
    QString toHtml() const;
    // The visible text of the body (blocks and <br> give line breaks).
    QString bodyText() const;

    // Number of elements that carry their own start tag in the text.
    int elementCount() const;
    // Lower-case tag name and an attribute's value (entities decoded) of an element.
    QString tagName(int element) const;
    QString attributeValue(int element, const QString& attribute) const;

    // A place to cut the body in two, as a byte offset in the UTF-8 text: the
    // start tag of a child element of the body, at or after fromByte where
    // one is, such that the text from there on, parsed inside the body, makes
    // the same nodes as it does in the whole document. -1 where no place is
    // safe (or the document was not parsed completely). Only the parsed text
    // is looked at: the caller checks that what follows it changes nothing.
    qsizetype bodySplitPoint(qsizetype fromByte) const;
    // False when part of the markup was taken as text (see above).
    bool isComplete() const;

    // Whether the text could be the first part of a longer document that a
    // parser carries on with no memory of it but its open elements: the text
    // ends right after an end tag, every element still open there is a plain
    // container (no table part that moves text out of itself, no formatting
    // element, form or foreign content), no formatting element is left to be
    // reopened and the parser moved nothing. On true, *openTags lists the
    // tags still open below <body>, outermost first.
    bool endsBetweenElements(QStringList* openTags) const;
    // The containers (lower-case tag names) that endsBetweenElements lets
    // stay open.
    static const QStringList& openContainers();
    // True when the elements stand in the order of their start tags: the
    // parser moved none in front of a table or other earlier content.
    bool keepsTextOrder() const;

    // Collects the style rules of every <style> element (selector -> declarations).
    static QMap<QString, QString> parseStyleSheets(const QList<QString>& sheets);
    // HTML escaping for attribute values and text.
    static QString escape(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
