#pragma once

#include "main/listwindow/SqlFilter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The recipients of one folder (or of a search) for a grid, read lazily in
// keyset pages: only the pages the view asks for are in memory, never the
// whole folder. The scope, the filter and the sort go into the query as
// bound values; column names come from the known list only.
class RecipientGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 256;
    static constexpr int MaxCachedPages = 48;
    static constexpr qint64 FilterFirstRows = 20000;

    explicit RecipientGridModel(QObject* parent = nullptr);

    // The shared connection is looked up by name at every query, so it may be
    // closed and reopened between reloads.
    void setConnectionName(const QString& name) { m_connection = name; }
    // Grid columns: id, id_grp, sel and the fields in display order. Unknown
    // names are dropped.
    void setColumns(const QStringList& keys);
    QStringList columns() const { return m_keys; }
    int columnOf(const QString& key) const { return static_cast<int>(m_keys.indexOf(key)); }

    // Rows of one folder, or every folder 0 and up restricted by a search.
    void setFolder(qint64 folder);
    void setSearch(const SqlFilter& search);
    qint64 folder() const { return m_folder; }
    bool isSearch() const { return m_search; }
    void setFilter(const SqlFilter& filter) { m_filter = filter; }
    const SqlFilter& filter() const { return m_filter; }
    // Sort column (a known column) and direction; by default rgs ascending
    // for a folder and id for a search.
    void setSort(const QString& key, bool ascending);
    QString sortKey() const { return m_sortKey; }
    bool sortAscending() const { return m_ascending; }

    // Counts the rows and drops every cached page. False (and no rows) when
    // the query fails; the reason is in lastError().
    bool reload();
    // Empties the model (no query).
    void clear();
    QString lastError() const { return m_error; }

    qint64 idAt(int row) const;
    // The row that shows the recipient in the current scope, filter and sort
    // (counted by the database, not by reading pages, so it holds for the
    // rows as they stand now); -1 when not shown.
    int rowOf(qint64 id) const;
    QVariant valueAt(int row, const QString& key) const;
    int cachedPages() const { return static_cast<int>(m_pages.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the edited cell at once (one UPDATE); a date or time that cannot
    // be read, or a text longer than its column, is refused and reported by
    // cellRefused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void cellRefused(const QString& key, int outcome);
    void cellWritten(qint64 id, const QString& key);
    void queryFailed(const QString& error);
    // The database refused to write an edited cell (the row is unchanged).
    void cellWriteFailed(const QString& error);

private:
    using Row = QVector<QVariant>;
    struct Page
    {
        QVector<Row> rows;
        quint64 used = 0;
    };

    const Page* page(int p) const;
    bool fetch(int p, Page* out) const;
    QString orderBy() const;
    void where(QString* sql, QVariantList* values) const;

    QString m_connection;
    QStringList m_keys;
    QHash<int, QString> m_captions;
    qint64 m_folder = 0;
    bool m_search = false;
    SqlFilter m_searchFilter;
    SqlFilter m_filter;
    QString m_sortKey = QStringLiteral("rgs");
    bool m_ascending = true;
    qint64 m_rows = 0;
    QString m_error;
    QLocale m_locale;

    mutable QHash<int, Page> m_pages;
    // First row's (sort value, id) of pages already read: later pages are
    // read from the nearest one before them.
    mutable QMap<int, QPair<QVariant, qint64>> m_anchors;
    mutable quint64 m_tick = 0;
};
