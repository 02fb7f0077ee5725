#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the confirmed actions need of the main program's windows, so frame
// never links them: each window registers its part in PostmireContext::views
// when it is created and removes it when it goes; a part left null means
// there is nothing to refresh. Every operation runs on the window thread.

// The recipient grid, the search panel and the counters.
class ListViews
{
public:
    virtual ~ListViews() = default;
    // Reads the shown folder's rows again.
    virtual void requeryGrid() = 0;
    // Recounts the selected folder and writes the counts where they show.
    virtual void recount() = 0;
    // Runs the last search again, so its results show what is left.
    virtual void rerunSearch() = 0;
    // Ids of the rows the last search found (empty before any search).
    virtual QList<qint64> foundIds() const = 0;
};

// The groups tree.
class GroupViews
{
public:
    virtual ~GroupViews() = default;

    struct Node
    {
        QString key;  // "K<id>", "K0", "C0", "S0", "B0", "T0"
        QString name; // the plain folder name, without counts
    };
    // The selected node, or none before the tree has selected one.
    virtual std::optional<Node> selectedNode() const = 0;
    // Name of the root list, kept with rows that leave it.
    virtual QString rootFolderName() const = 0;

    virtual void refreshTrashLabel() = 0;         // "C0"
    virtual void refreshSubscriptionsLabel() = 0; // "S0"
    virtual void refreshBlockListLabel() = 0;     // "B0"
    virtual void refreshSearchLabel() = 0;        // "T0"

    // The groups with these ids are gone from the database: remove their
    // nodes, select the node with parentKey, show its folder in the grid and
    // mark it selected.
    virtual void groupsDeleted(const QList<qint64>& groupIds, const QString& parentKey) = 0;
};

// The history window.
class HistoryViews
{
public:
    virtual ~HistoryViews() = default;
    // The mailing of the grid's current row, none when no row is current.
    virtual std::optional<qint64> currentMailingId() const = 0;
    // Reads the list of mailings again.
    virtual void refreshHistory() = 0;
    // While false the window refuses to close.
    virtual void setClosable(bool closable) = 0;
};

// The parts registered in PostmireContext.
struct MainViews
{
    ListViews* list = nullptr;
    GroupViews* groups = nullptr;
    HistoryViews* history = nullptr;
};
