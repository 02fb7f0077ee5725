#pragma once

#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

// A small list database in the test's scratch folder, open as CONN_DATA.
class ListFixture : public ::testing::Test
{
protected:
    static constexpr const char* Conn = "CONN_DATA";

    void SetUp() override
    {
        path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/list.mdb");
        db = platform::Database::open(path, QString::fromLatin1(Conn));
        ListDatabaseSchema::create(db);
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        platform::Database::close(QString::fromLatin1(Conn));
    }

    qint64 add(qint64 folder, const QString& email, bool sel = false, const QString& rgs = QString())
    {
        QSqlQuery q = platform::Database::exec(
            db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, sel, rgs) VALUES (?, ?, ?, ?)"),
            {folder, email, sel ? 1 : 0, rgs.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(rgs)});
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
        return platform::Database::scalar(db, QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id = ?").arg(column),
                                          {id});
    }
    qint64 count(const QString& where, const QVariantList& values = {})
    {
        return platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE ") + where,
                                          values)
            .toLongLong();
    }

    QString path;
    QSqlDatabase db;
};
