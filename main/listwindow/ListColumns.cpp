/*
 * Lists the recipient-table columns that the list window may put into SQL and derives each one's
 * kind and text width from its name. fields holds the 28 recipient fields in a fixed order.
 * allColumns wraps them with id, id_grp, sel and the deleted-group pair, and isKnown checks a name
 * against that list.
 */
#include "main/listwindow/ListColumns.h"

#include <QHash>

namespace ListColumns {

const QStringList& fields()
{
    // Built once: 13 named fields, then campo1-9, data1-3 and ora1-3, giving 28.
    static const QStringList list = [] {
        QStringList l = {QStringLiteral("rgs"),  QStringLiteral("piva"),   QStringLiteral("cog"),
                         QStringLiteral("nom"),  QStringLiteral("codfis"), QStringLiteral("ind"),
                         QStringLiteral("cap"),  QStringLiteral("loc"),    QStringLiteral("prov"),
                         QStringLiteral("tel"),  QStringLiteral("fax"),    QStringLiteral("cell"),
                         QStringLiteral("email")};
        for (int i = 1; i <= 9; ++i)
            l << QStringLiteral("campo%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            l << QStringLiteral("data%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            l << QStringLiteral("ora%1").arg(i);
        return l;
    }();
    return list;
}

const QStringList& allColumns()
{
    static const QStringList list = QStringList{QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel")} +
                                    fields() +
                                    QStringList{QStringLiteral("delete_group_id"), QStringLiteral("delete_group_nome")};
    return list;
}

bool isKnown(const QString& column)
{
    return allColumns().contains(column);
}

Kind kind(const QString& column)
{
    if (column == QLatin1String("id"))
        return Kind::Id;
    if (column == QLatin1String("id_grp"))
        return Kind::Folder;
    if (column == QLatin1String("sel"))
        return Kind::YesNo;
    if (column == QLatin1String("delete_group_id"))
        return Kind::Integer;
    // These are prefix tests, so any name starting with "data" or "ora" counts as a date or a
    // time; all else left over, delete_group_nome included, is text.
    if (column.startsWith(QLatin1String("data")))
        return Kind::Date;
    if (column.startsWith(QLatin1String("ora")))
        return Kind::Time;
    return Kind::Text;
}

bool isFreeField(const QString& column)
{
    const int i = fields().indexOf(column);
    // The 13 named fields come first, so index 13 and up are the free fields; an unknown name
    // gives -1 and false.
    return i >= 13;
}

int width(const QString& column)
{
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> h;
        h.insert(QStringLiteral("email"), 255);
        h.insert(QStringLiteral("rgs"), 70);
        h.insert(QStringLiteral("piva"), 15);
        h.insert(QStringLiteral("cog"), 70);
        h.insert(QStringLiteral("nom"), 70);
        h.insert(QStringLiteral("codfis"), 20);
        h.insert(QStringLiteral("ind"), 255);
        h.insert(QStringLiteral("cap"), 10);
        h.insert(QStringLiteral("loc"), 70);
        h.insert(QStringLiteral("prov"), 70);
        h.insert(QStringLiteral("tel"), 15);
        h.insert(QStringLiteral("fax"), 15);
        h.insert(QStringLiteral("cell"), 15);
        for (int i = 1; i <= 9; ++i)
            h.insert(QStringLiteral("campo%1").arg(i), 255);
        h.insert(QStringLiteral("delete_group_nome"), 50);
        return h;
    }();
    // Names without an entry, such as dates, times and id, give 0.
    return widths.value(column, 0);
}

} // namespace ListColumns
