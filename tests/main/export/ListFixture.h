#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <initializer_list>

// A list of texts written as UTF-8 literals.
inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// A fresh list database in the test's scratch folder, open as "list".
class ListFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts one row; values by column name. Returns its id.
    qint64 addRow(qint64 group, const QVariantMap& values = {});
    qint64 addEmail(qint64 group, const QVariant& email);
    // (id, id_grp) of the surviving rows holding column = value, case-insensitive, by id.
    QList<qint64> idsOf(const QString& column, const QVariant& value) const;
    QList<qint64> allIds() const;
    qint64 count(const QString& where = QStringLiteral("1")) const;

    static QByteArray readBytes(const QString& path);
    static QByteArray utf16(const QString& text, bool bom = true);
    QString scratch(const QString& name) const;

    QString file;
    QSqlDatabase db;
};
