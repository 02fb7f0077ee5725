#pragma once

#include "main/frame/MainViews.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PostmireContext;

// The actions that a question asks about (the action key of
// bMessage::ShowMessageYesNo) and that run when the user answers Yes. Each
// action changes its database in one transaction, rolled back as a whole on
// failure (platform::DatabaseError is thrown then), and only after the commit
// refreshes the windows registered in PostmireContext::views.
class ConfirmedActions
{
public:
    // Folder of the selected tree node: its key, plain name and number
    // (-1 trash "C0", -2 block list "B0", -3 new subscriptions "S0", the
    // group id of "K<id>", 0 for the root list "K0").
    struct Folder
    {
        QString key;
        QString name;
        qint64 number = 0;
        bool valid = false; // false: no node, or a key that names no folder
        bool isSearch() const { return key == QLatin1String("T0"); }
    };
    static Folder folderOf(const std::optional<GroupViews::Node>& node);

    enum class Target { Trash = -1, BlockList = -2 };

    // Keys of the actions.
    static const QString ApriMailing;
    static const QString CancellaGruppo;
    static const QString GRUPPI_SvuotaCestino;
    static const QString GRIGLIA_SvuotaCartella;
    static const QString GRIGLIA_CancellaSelezionati;
    static const QString GRIGLIA_MoveToBlockListSelezionati;
    static const QString HISTORY_DelAll;
    static const QString HISTORY_DelRiga;
    static const QString SEARCH_CancellaSelezionati;
    static const QString SEARCH_SvuotaCartella;
    static const QString SEARCH_MoveToBlockListSelezionati;
    static bool isKnownKey(const QString& key);

    explicit ConfirmedActions(PostmireContext& context);

    struct Outcome
    {
        bool ran = false;            // a known key whose action ran
        QStringList filesNotRemoved; // detail databases that could not be deleted
    };
    // Runs the action of the key (compared exactly); an unknown key does
    // nothing. Throws platform::DatabaseError when the action's transaction
    // failed; nothing of it is then kept and no window is refreshed.
    Outcome run(const QString& key);

    // ---- the database part of each action, one transaction each ----

    // Deletes every row of the trash.
    static void emptyTrash(const QSqlDatabase& db);
    // The trash: deletes its rows (only the selected ones with selectedOnly).
    // Any other folder: moves its rows to the trash.
    static void emptyFolder(const QSqlDatabase& db, const Folder& folder, bool selectedOnly);
    // Moves a folder's selected rows to the block list.
    static void moveSelectedToBlockList(const QSqlDatabase& db, const Folder& folder);
    // Moves the found rows (of the root list and of existing groups) to the
    // target; each keeps its own folder's number and name.
    static void moveFound(const QSqlDatabase& db, const QList<qint64>& ids, Target target, bool selectedOnly,
                          const QString& rootName);
    // Deletes the group and every group under it; their recipients go to the
    // trash keeping their group's id and name. Returns the deleted group ids
    // (empty for the root list or a group that does not exist) and the
    // parent's key in *parentKey.
    static QList<qint64> EliminaNodiRecorsivi(const QSqlDatabase& db, qint64 groupId, QString* parentKey = nullptr);
    // Deletes mailings with their attachment rows, then their detail
    // databases in historyFolder. Returns the detail files that could not be
    // removed (the rows are gone all the same).
    static QStringList deleteAllMailings(const QSqlDatabase& db, const QString& historyFolder);
    static QStringList deleteMailing(const QSqlDatabase& db, const QString& historyFolder, qint64 id);
    // The detail database of a mailing: historyFolder + id + ".mdb".
    static QString detailDatabasePath(const QString& historyFolder, qint64 id);

private:
    void refreshSpecialLabel(const Folder& folder);
    QSqlDatabase listDatabase() const;
    QSqlDatabase historyDatabase() const;

    PostmireContext& m_context;
};
