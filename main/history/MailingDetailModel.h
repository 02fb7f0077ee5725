#pragma once

#include "main/history/DetailPager.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>

// The rows of one mailing's detail database for the details grid, read
// lazily page by page (a mailing may have a million recipients). The 18
// columns of CN03_DETAIL in their order; headings are set by the window.
class MailingDetailModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Id,
        IdInvio,
        IdDest,
        Email,
        Fallita,
        Errore,
        Letta,
        Data,
        Ora,
        Ip,
        Ltd,
        Lng,
        City,
        RegionName,
        RegionCode,
        ZipCode,
        CountryCode,
        CountryName,
        ColumnCount
    };

    explicit MailingDetailModel(QObject* parent = nullptr);

    // Shows the rows of the detail database open under that connection name;
    // false (and no rows) when it cannot be read.
    bool load(const QString& connectionName);
    // No rows (no detail database).
    void clear();
    // The values of the rows changed (a geolocation pass wrote them).
    void refreshValues();
    QString lastError() const { return m_error; }

    void setHeading(int column, const QString& text);
    QString heading(int column) const { return m_headings.value(column); }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    QVariant valueAt(int row, Column column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    mutable DetailPager m_pager;
    QStringList m_headings;
    QLocale m_locale;
    int m_rows = 0;
    QString m_error;
};
