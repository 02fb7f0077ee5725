#pragma once

#include <Qsci/qsciscintilla.h>

class QsciLexerHTML;

// The HTML source view: the message's HTML as editable text with the HTML
// colouring of our own colour set. text() and setText() are what the views
// exchange (CR LF line ends).
class SourceView : public QsciScintilla
{
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    QString text() const;
    // Replaces the whole text (CR LF line ends are kept as line breaks).
    void setText(const QString& text) override;

    // Puts text in at the caret (replacing a selection) and leaves the caret after it.
    void insertText(const QString& text);
    // Finds the next occurrence after the caret, from the top again when
    // there is none; selects it. False when the text holds none.
    bool findText(const QString& needle);
    // Puts the caret before the first occurrence of needle; false when none.
    bool caretBefore(const QString& needle);
    bool canPasteText() const;

private:
    QsciLexerHTML* m_lexer = nullptr;
};
