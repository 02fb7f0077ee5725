#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

// A fresh list database in the test's scratch folder, open as "list", and
// helpers to write source files.
class ImportFixture : public ::testing::Test
{
public:
    static QByteArray utf16(const QString& text);
    static QByteArray ansi(const QString& text);

protected:
    void SetUp() override;
    void TearDown() override;

    qint64 addRow(qint64 group, const QVariantMap& values = {});
    qint64 addGroup(const QString& name, qint64 parent = 0);
    qint64 count(const QString& where = QStringLiteral("1"), const QVariantList& values = {}) const;
    // Values of one column of the rows of a folder, by id.
    QStringList column(const QString& name, qint64 group) const;
    QStringList emails(qint64 group) const { return column(QStringLiteral("email"), group); }

    QString scratch(const QString& name) const;
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // ../shared/fixtures/<sub>/<name> from the project root; empty when absent.
    static QString sharedFixture(const QString& sub, const QString& name);

    QString file;
    QSqlDatabase db;
};
