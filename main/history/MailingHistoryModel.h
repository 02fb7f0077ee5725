#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

// Every mailing of the send-statistics database, newest first, for the
// history grid. The list is short (one row per mailing), so reload() reads it
// whole. Headings are set on the model, never in the statement.
class MailingHistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Id,
        DataIni,
        OraIni,
        DataEnd,
        OraEnd,
        AccNome,
        AccEmail,
        DaSpedire,
        Inviate,
        Fallite,
        Rimaste,
        Lette,
        ColumnCount
    };

    explicit MailingHistoryModel(QObject* parent = nullptr);

    // The headings of the visible columns, from DataIni to Lette.
    void setHeadings(const QStringList& headings);
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // Reads the mailings again; false (rows kept) when the query fails, the
    // reason in lastError().
    bool reload(const QSqlDatabase& stats);
    QString lastError() const { return m_error; }

    qint64 idAt(int row) const;
    // The stored value (not the shown text) of a cell.
    QVariant valueAt(int row, Column column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<QVector<QVariant>> m_rows;
    QStringList m_headings;
    QLocale m_locale;
    QString m_error;
};
