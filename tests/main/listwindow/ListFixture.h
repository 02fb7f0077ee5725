/*
 * Gives each list test a new database file in the scratch folder, opened under the connection name
 * CONN_DATA and given the list schema, along with helpers that insert recipients and groups and
 * read single values back. SetUp must run before any helper, because they all use db. TearDown
 * lets go of the handle before the named connection is closed. The public static helpers work on
 * any open database and return the recipient table's indexes or rows as text, so two runs can be
 * compared.
 */
#pragma once

#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

// A small list database in the test's scratch folder, open as CONN_DATA.
class ListFixture : public ::testing::Test
{
protected:
    // Models are given this same name, so they read the database opened here.
    static constexpr const char* Conn = "CONN_DATA";

    void SetUp() override
    {
        // The window tests also read path to point the shared context at this file.
        path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/list.mdb");
        db = platform::Database::open(path, QString::fromLatin1(Conn));
        ListDatabaseSchema::create(db);
    }
    void TearDown() override
    {
        // QSqlDatabase handles keep the connection in use, so this one is cleared first to leave
        // none alive when it is closed.
        db = QSqlDatabase();
        platform::Database::close(QString::fromLatin1(Conn));
    }

    qint64 add(qint64 folder, const QString& email, bool sel = false, const QString& rgs = QString())
    {
        QSqlQuery q = platform::Database::exec(
            db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, sel, rgs) VALUES (?, ?, ?, ?)"),
            {folder, email, sel ? 1 : 0, rgs.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(rgs)});
        // The new row's id, which tests use to read the row back or compare it with the current
        // row.
        return q.lastInsertId().toLongLong();
    }
    qint64 addGroup(const QString& name, qint64 parent = 0)
    {
        QSqlQuery q = platform::Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"),
                                               {name, parent});
        return q.lastInsertId().toLongLong();
    }
    QVariant value(qint64 id, const QString& column)
    {
        // The column name is put into the SQL text, so it must be a real column of tb_destinatari.
        // The id is bound as a parameter.
        return platform::Database::scalar(db, QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id = ?").arg(column),
                                          {id});
    }
    qint64 count(const QString& where, const QVariantList& values = {})
    {
        // The where text is used as written, and any values fill its placeholders.
        return platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE ") + where,
                                          values)
            .toLongLong();
    }

public:
    // The recipient table's indexes with their definitions, by name.
    static QStringList recipientIndexes(const QSqlDatabase& on)
    {
        QStringList names;
        QSqlQuery q = platform::Database::exec(
            on, QStringLiteral("SELECT name || ':' || sql FROM sqlite_master WHERE type = 'index' AND "
                               "tbl_name = 'tb_destinatari' AND sql IS NOT NULL ORDER BY name"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Every row as text, in id order, to compare two runs of a command.
    static QStringList recipientRows(const QSqlDatabase& on)
    {
        QStringList out;
        QSqlQuery q = platform::Database::exec(
            on, QStringLiteral("SELECT id, id_grp, sel, email, rgs, delete_group_id, delete_group_nome FROM "
                               "tb_destinatari ORDER BY id"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 7; ++i)
                r << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << r.join(u'|');
        }
        return out;
    }

protected:
    QString path;
    QSqlDatabase db;
};
