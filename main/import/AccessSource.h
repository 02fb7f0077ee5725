#pragma once

#include "main/import/RowSource.h"
#include "main/import/SourceObjects.h"

#include <QByteArray>
#include <QList>

#include <memory>

struct _MdbHandle;

// A table of an Access database (.mdb, .accdb; read only, through mdbtools)
// as a row source.
class AccessSource : public RowSource
{
public:
    AccessSource(const QString& path, const QString& table);
    ~AccessSource() override;

    // The user tables in catalog order (names beginning with "MSys" in any
    // case are hidden). Saved queries cannot be run by the reader and are
    // not listed.
    static bool listTables(const QString& path, QList<SourceObject>* tables, QString* error);

    bool open(QString* error) override;
    QStringList columns() const override { return m_columns; }
    Next next(QStringList* values) override;
    qint64 rowNumber() const override { return m_row; }
    bool textRule() const override { return false; }
    qint64 progressTotal() const override { return m_total; }
    qint64 progressDone() const override { return m_row; }
    QString error() const override { return m_error; }

private:
    struct State;
    QString m_path;
    QString m_table;
    std::unique_ptr<State> m_state;
    QStringList m_columns;
    qint64 m_row = 0;
    qint64 m_total = 0;
    QString m_error;
};
