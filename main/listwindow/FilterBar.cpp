/*
 * Turns the per-column texts typed in the filter bar into one SQL condition with bound values.
 * setText stores cleaned text under each column key. build walks the columns in display order. It
 * reads dates and times through DateTimeInput and emits an exact match for them, and for text
 * columns it emits a case-insensitive containment test made by contains and escapeLike. Texts that
 * cannot be read as a date or time are dropped from the stored map and returned, so the caller can
 * clear those cells.
 */
#include "main/listwindow/FilterBar.h"

#include "common/SqlValues.h"
#include "common/TypedText.h"
#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/ListColumns.h"
#include "platform/CaseFold.h"

QString FilterBar::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each wildcard and the backslash itself get a backslash before them, so "5%_a" becomes
    // "5\%\_a" and matches only those literal characters under ESCAPE '\'.
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

SqlFilter FilterBar::contains(const QString& column, const QString& text)
{
    SqlFilter f;
    const QString pattern = QStringLiteral("%") + escapeLike(text) + QStringLiteral("%");
    // LIKE folds A-Z only; a text beyond ASCII is compared folded on both sides.
    if (platform::CaseFold::isAscii(text))
        f.append(QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column), {pattern});
    else
        f.append(QStringLiteral("pm_fold(%1) LIKE pm_fold(?) ESCAPE '\\'").arg(column), {pattern});
    return f;
}

void FilterBar::setText(const QString& key, const QString& text)
{
    // An empty result removes the key, so a cell holding only control characters counts as no
    // filter and adds nothing to hasTexts.
    const QString clean = TypedText::withoutControls(text);
    if (clean.isEmpty())
        m_texts.remove(key);
    else
        m_texts.insert(key, clean);
}

bool FilterBar::hasTexts() const
{
    return !m_texts.isEmpty();
}

QStringList FilterBar::build(const QStringList& columnOrder, SqlFilter* filter, const QLocale& locale)
{
    *filter = SqlFilter();
    QStringList emptied;
    for (const QString& key : columnOrder) {
        const QString t = m_texts.value(key);
        // Keys missing from ListColumns are skipped before their name can reach the SQL text.
        if (t.isEmpty() || !ListColumns::isKnown(key))
            continue;
        switch (ListColumns::kind(key)) {
        case ListColumns::Kind::Id:
        case ListColumns::Kind::Folder:
        case ListColumns::Kind::YesNo:
        case ListColumns::Kind::Integer:
            break;
        case ListColumns::Kind::Date: {
            const QDate d = DateTimeInput::parseDate(t, locale);
            if (!d.isValid()) {
                // Removing here is fine because the loop walks columnOrder, not m_texts.
                m_texts.remove(key);
                emptied << key;
                break;
            }
            filter->append(QStringLiteral(" AND %1 = ?").arg(key), {DateTimeInput::isoDate(d)});
            break;
        }
        case ListColumns::Kind::Time: {
            const QTime tm = DateTimeInput::parseTime(t);
            if (!tm.isValid()) {
                m_texts.remove(key);
                emptied << key;
                break;
            }
            // The stored text takes its normal form ("9:5" becomes "9:05:00"), while the bound
            // value is the ISO time.
            m_texts.insert(key, DateTimeInput::FormatTime(t, false));
            filter->append(QStringLiteral(" AND %1 = ?").arg(key), {DateTimeInput::isoTime(tm)});
            break;
        }
        case ListColumns::Kind::Text: {
            // The user's text is matched as typed (blanks trimmed), never as SQL.
            QString v = t;
            v = v.trimmed();
            if (v.isEmpty())
                break;
            const SqlFilter c = contains(key, v);
            // Every condition starts with " AND ", so the caller's SQL must already hold a
            // condition for this text to follow.
            filter->append(QStringLiteral(" AND ") + c.sql, c.values);
            break;
        }
        }
    }
    return emptied;
}
