/*
 * Helpers shared by the group tests, layered on the list fixture's database and its add, count and
 * value helpers. They write recipients straight into tb_destinatari, patch single columns, and
 * read tb_gruppi rows and counts back. Tests can then check what a command did at the SQL level
 * rather than through the UI.
 */
#pragma once

#include "tests/main/listwindow/ListFixture.h"

// The list fixture with the helpers of the group commands: a recipient with
// every field filled, field updates, group rows and orphan checks.
class GroupsFixture : public ListFixture
{
protected:
    // A recipient with a value in every one of the 28 fields.
    qint64 addFull(qint64 folder, const QString& tag, bool sel = false)
    {
        QSqlQuery q = platform::Database::exec(
            db,
            QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, rgs, piva, cog, nom, codfis, ind, cap, loc, prov,"
                           " tel, fax, cell, email, campo1, campo2, campo3, campo4, campo5, campo6, campo7, campo8,"
                           " campo9, data1, data2, data3, ora1, ora2, ora3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                           " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {folder,
             sel ? 1 : 0,
             tag + QStringLiteral(" srl"),
             QStringLiteral("0123"),
             QStringLiteral("Rossi"),
             QStringLiteral("Mario"),
             QStringLiteral("RSSMRA"),
             QStringLiteral("Via Po 1"),
             QStringLiteral("10100"),
             QStringLiteral("Torino"),
             QStringLiteral("TO"),
             QStringLiteral("011"),
             QStringLiteral("012"),
             QStringLiteral("333"),
             tag + QStringLiteral("@x.it"),
             QStringLiteral("c1"),
             QStringLiteral("c2"),
             QStringLiteral("c3"),
             QStringLiteral("c4"),
             QStringLiteral("c5"),
             QStringLiteral("c6"),
             QStringLiteral("c7"),
             QStringLiteral("c8"),
             QStringLiteral("c9"),
             QStringLiteral("2024-01-02"),
             QStringLiteral("2024-03-04"),
             QStringLiteral("2024-05-06"),
             QStringLiteral("08:30:00"),
             QStringLiteral("09:15:30"),
             QStringLiteral("23:59:59")});
        // The new row's id, which the tests pass to load, save and CaricaDest.
        return q.lastInsertId().toLongLong();
    }
    void setField(qint64 id, const QString& column, const QVariant& v)
    {
        // Only the value and id are bound; the column name is pasted into the SQL text, so it must
        // be a real column of tb_destinatari.
        platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET %1 = ? WHERE id = ?").arg(column),
                                 {v, id});
    }
    QVariant groupValue(qint64 id, const QString& column)
    {
        // As in setField, the column name is pasted into the SQL text and only the group id is
        // bound.
        return platform::Database::scalar(db, QStringLiteral("SELECT %1 FROM tb_gruppi WHERE id = ?").arg(column),
                                          {id});
    }
    qint64 groupCount(const QString& where = QStringLiteral("1"), const QVariantList& values = {})
    {
        // The default condition "1" counts every group; values bind to the ? placeholders inside
        // where, in order.
        return platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi WHERE ") + where, values)
            .toLongLong();
    }
    // Recipients whose folder names no group (nor the root or a fixed folder).
    qint64 orphanRows() { return count(QStringLiteral("id_grp > 0 AND id_grp NOT IN (SELECT id FROM tb_gruppi)")); }
};
