#pragma once

#include "main/listwindow/SqlFilter.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

// The one-line filter bar over the recipient grid: one text per column,
// kept by column key so a text stays with its column when columns move.
class FilterBar
{
public:
    // Escapes the LIKE wildcards (% _ and the escape character \) of user text.
    static QString escapeLike(const QString& text);
    // "column holds the text anywhere", ignoring the case of every letter;
    // the text is matched as typed, never as a pattern. The column name comes
    // from the code's own list.
    static SqlFilter contains(const QString& column, const QString& text);

    QString text(const QString& key) const { return m_texts.value(key); }
    // Keeps the text without its control characters (TypedText), as the
    // filter cell should then show it.
    void setText(const QString& key, const QString& text);
    void clear() { m_texts.clear(); }
    bool hasTexts() const;

    // Builds the filter from the texts, visiting the columns in the given
    // (display) order: text columns match anywhere in the field, dates and
    // times match exactly. A date or time that cannot be read is emptied and
    // adds nothing; a time is rewritten in its normal form (9:5 → 9:05:00).
    // Returns the keys whose texts were emptied as invalid.
    QStringList build(const QStringList& columnOrder, SqlFilter* filter, const QLocale& locale = QLocale());

private:
    QHash<QString, QString> m_texts;
};
