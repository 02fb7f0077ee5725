/*
 * Maps grid column keys to captions in the language texts, lists the columns a search offers, asks
 * the Yes/No questions of grid and search commands, and picks the grid column to make current.
 * captionOf goes from a column key to a caption name in a table built once, then asks bVAR for the
 * text of that name. searchColumns joins the fixed contact keys with the free fields. shownColumn
 * keeps a requested column when it can and otherwise falls back to a visible one.
 */
#include "main/listwindow/ui/ListPanes.h"

#include "common/ui/bMessage.h"
#include "main/language/bVAR.h"
#include "main/listwindow/ListColumns.h"
#include "main/listwindow/RecipientGridModel.h"

#include <QHash>
#include <QTableView>

namespace ListPanes {

namespace {

// The caption string of a grid column key (empty for keys without one).
QString captionName(const QString& key)
{
    // Built by the lambda on the first call only; later calls reuse the same table.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        const char* pairs[][2] = {{"sel", "xxxSend"},      {"email", "xxxEmail"},    {"rgs", "xxxRagioneSociale"},
                                  {"piva", "xxxPIva"},     {"cog", "xxxCognome"},    {"nom", "xxxNome"},
                                  {"codfis", "xxxCodFis"}, {"ind", "xxxIndirizzo"},  {"cap", "xxxCAP"},
                                  {"loc", "xxxLocalita"},  {"prov", "xxxProvincia"}, {"tel", "xxxTelefono"},
                                  {"fax", "xxxFax"},       {"cell", "xxxCellulare"}};
        for (auto& p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        // The numbered keys follow one pattern, e.g. "campo4" maps to "xxxCampo4".
        for (int i = 1; i <= 9; ++i)
            h.insert(QStringLiteral("campo%1").arg(i), QStringLiteral("xxxCampo%1").arg(i));
        // Dates and times come in three of each, so "data1" to "data3" and "ora1" to "ora3" all
        // get entries.
        for (int i = 1; i <= 3; ++i) {
            h.insert(QStringLiteral("data%1").arg(i), QStringLiteral("xxxData%1").arg(i));
            h.insert(QStringLiteral("ora%1").arg(i), QStringLiteral("xxxOra%1").arg(i));
        }
        return h;
    }();
    // An unknown key yields an empty QString, which captionOf takes as "no caption".
    return names.value(key);
}

} // namespace

QString captionOf(const QString& key)
{
    const QString n = captionName(key);
    // An empty name skips the lookup, and a null result from byName also ends as an empty caption,
    // so callers need only test for empty.
    const QString* s = n.isEmpty() ? nullptr : bVAR::byName(n);
    return s ? *s : QString();
}

QStringList searchColumns()
{
    QStringList l = {QStringLiteral("sel"), QStringLiteral("email"), QStringLiteral("rgs"),    QStringLiteral("piva"),
                     QStringLiteral("cog"), QStringLiteral("nom"),   QStringLiteral("codfis"), QStringLiteral("ind"),
                     QStringLiteral("cap"), QStringLiteral("loc"),   QStringLiteral("prov"),   QStringLiteral("tel"),
                     QStringLiteral("fax"), QStringLiteral("cell")};
    // Only free fields are appended, in the order ListColumns::fields() gives them, after the
    // fixed keys.
    for (const QString& f : ListColumns::fields()) {
        if (ListColumns::isFreeField(f))
            l << f;
    }
    return l;
}

void ask(const QString& actionKey, const QString& title, const QString& content)
{
    QString t = title;
    // An '&' in an action caption marks its shortcut letter, so "&File" would be shown as "File"
    // in the question's title.
    t.remove(QLatin1Char('&'));
    bMessage::ShowMessageYesNo(actionKey, t, bVAR::Attenzione, content, QStringLiteral("Postmire"), 1, 6);
}

int shownColumn(const QTableView* view, const RecipientGridModel* model, int column)
{
    // Example: column 4 of 10 that is visible comes back as 4; column -1, 10, or a hidden column
    // falls through to the search below.
    if (column >= 0 && column < model->columnCount() && !view->isColumnHidden(column))
        return column;
    // columnOf may give -1 when there is no "sel" column; qMax then starts the search at column 0.
    const int sel = model->columnOf(QStringLiteral("sel"));
    for (int c = qMax(sel, 0); c < model->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            return c;
    }
    // When no column from the start point on is visible, the start column is returned anyway, so
    // the result is never negative.
    return qMax(sel, 0);
}

} // namespace ListPanes
