#pragma once

#include <QPlainTextEdit>

// The HTML source view: the message's HTML as editable text, in a fixed-width
// font. Text() and setText() are what the views exchange.
class SourceView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    QString text() const;
    // Replaces the whole text (CR LF line ends are kept as line breaks).
    void setText(const QString& text);
};
