/*
 * Sets up a QScintilla editor for HTML source and converts line ends at its boundary. The
 * constructor fixes the editing behaviour, a line-number margin and an HTML lexer with its own
 * colours. text() and setText() translate between the editor's LF-only text and CR LF. The
 * remaining methods place the caret or search using QScintilla's line and index positions.
 */
#include "editor/ui/SourceView.h"

#include "editor/HtmlFileText.h"

#include <Qsci/qscilexerhtml.h>

#include <QFontDatabase>

SourceView::SourceView(QWidget* parent) : QsciScintilla(parent)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setUtf8(true);
    // Unix line ends inside the editor: setText() reduces everything to LF and text() adds the CR
    // back, so the editor's text never mixes both.
    setEolMode(QsciScintilla::EolUnix);
    setWrapMode(QsciScintilla::WrapNone);
    setTabWidth(4);
    setIndentationsUseTabs(false);
    setAutoIndent(true);
    setBraceMatching(QsciScintilla::NoBraceMatch);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xF4, 0xF7, 0xFC));
    // Margin 1 is hidden, and margin 0 shows line numbers at a width of five digits.
    setMarginWidth(1, 0);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginsFont(fixed);
    setMarginsBackgroundColor(QColor(0xEE, 0xEE, 0xEE));
    setMarginsForegroundColor(QColor(0x80, 0x80, 0x80));

    // The editor's own colours of HTML.
    m_lexer = new QsciLexerHTML(this);
    m_lexer->setDefaultFont(fixed);
    m_lexer->setFont(fixed);
    m_lexer->setDefaultPaper(Qt::white);
    m_lexer->setPaper(Qt::white);
    const struct
    {
        int style;
        QColor colour;
    } colours[] = {
        {QsciLexerHTML::Default, QColor(0x20, 0x20, 0x20)},
        {QsciLexerHTML::Tag, QColor(0x00, 0x00, 0xC0)},
        {QsciLexerHTML::UnknownTag, QColor(0x00, 0x00, 0xC0)},
        {QsciLexerHTML::Attribute, QColor(0xA0, 0x20, 0x20)},
        {QsciLexerHTML::UnknownAttribute, QColor(0xA0, 0x20, 0x20)},
        {QsciLexerHTML::HTMLDoubleQuotedString, QColor(0x80, 0x00, 0x80)},
        {QsciLexerHTML::HTMLSingleQuotedString, QColor(0x80, 0x00, 0x80)},
        {QsciLexerHTML::HTMLValue, QColor(0x80, 0x00, 0x80)},
        {QsciLexerHTML::HTMLNumber, QColor(0x80, 0x00, 0x80)},
        {QsciLexerHTML::HTMLComment, QColor(0x00, 0x80, 0x00)},
        {QsciLexerHTML::Entity, QColor(0x80, 0x60, 0x00)},
        {QsciLexerHTML::OtherInTag, QColor(0x00, 0x00, 0xC0)},
        {QsciLexerHTML::SGMLDefault, QColor(0x60, 0x60, 0x60)},
    };
    // Each listed lexer style gets its foreground colour; styles not listed keep the lexer's
    // defaults.
    for (const auto& c : colours)
        m_lexer->setColor(c.colour, c.style);
    setLexer(m_lexer);
}

QString SourceView::text() const
{
    return HtmlFileText::withCrLf(QsciScintilla::text());
}

void SourceView::setText(const QString& text)
{
    QString t = text;
    // CR LF is replaced first, then lone CR. The other order would turn each CR LF into two line
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QsciScintilla::setText(t);
}

void SourceView::insertText(const QString& text)
{
    if (hasSelectedText())
        removeSelectedText();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // insert() leaves the caret where it was, so the caret is moved by hand afterwards.
    insert(text);
    // Past the inserted text: count its lines and the length of its last one.
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const int lastLine = line + int(lines.size()) - 1;
    const int lastIndex =
        lines.size() == 1 ? index + int(lines.last().toUtf8().size()) : int(lines.last().toUtf8().size());
    setCursorPosition(lastLine, lastIndex);
}

bool SourceView::findText(const QString& needle)
{
    if (needle.isEmpty())
        return false;
    if (findFirst(needle, false, false, false, false, true))
        return true;
    // From the top again.
    return findFirst(needle, false, false, false, false, true, 0, 0);
}

bool SourceView::caretBefore(const QString& needle)
{
    // A case-sensitive search from the top. The selection it makes is collapsed to its start, so
    // the caret sits just before the match.
    if (!findFirst(needle, false, true, false, false, true, 0, 0))
        return false;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    setCursorPosition(lineFrom, indexFrom);
    return true;
}

bool SourceView::canPasteText() const
{
    // SendScintilla is not const, hence the const_cast; the result is nonzero when Scintilla
    // reports that a paste is possible.
    return const_cast<SourceView*>(this)->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0;
}
