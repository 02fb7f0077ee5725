#pragma once

#include <QMetaType>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QObject;

// Removal of the rows that repeat the value of one recipient field, keeping per
// value the row with the highest id (the newest). Values compare without
// letter case and exactly otherwise (blanks count); NULL is no value and is
// never removed. Each removal is one set-based statement in one transaction.
class DuplicateRemoval
{
public:
    // ID_GRUPPO value that stands for the folder of the current tree node.
    static inline const QString CurrentFolder = QStringLiteral("-16515891");
    // ID_GRUPPO value of the block list; also opens the block list in the grid.
    static inline const QString BlockList = QStringLiteral("-2");

    struct Outcome
    {
        bool ran = false;   // false: nothing was tried (no usable folder)
        qint64 removed = 0; // rows deleted
        QString error;      // empty when the removal succeeded
        bool ok() const { return ran && error.isEmpty(); }
    };

    // Whole list. Block-list rows take no part, so a blocked address stays
    // blocked. Throws platform::DatabaseError, std::invalid_argument for a
    // field outside the picker's 21 fields.
    static qint64 removeInDatabase(const QSqlDatabase& db, const QString& field);
    // One folder (id_grp = folder); its subgroups are other folders.
    static qint64 removeInFolder(const QSqlDatabase& db, const QString& field, qint64 folder);

    // The picker's whole-list command: removes, refreshes the grid, closes
    // the picker's pane and, when xShowMessage, shows the result message over
    // callHwnd (null = the main window). Never throws: a failure is in the
    // outcome (and in the message when shown).
    static Outcome EliminaDoppiDatabase(const QSqlDatabase& db, const QString& CampoDaControllare, bool xShowMessage,
                                        QObject* callHwnd = nullptr);

    // Removal in one folder, as the picker, the end of a mailing ("email",
    // "-2", false) and the mailing details window ("email", "-2", true) call it.
    // ID_GRUPPO: the folder id as decimal text; CurrentFolder is replaced in
    // the caller's variable by the current tree node's group id ("K12" gives
    // "12"; a node that is no group, such as the search results, runs nothing);
    // BlockList first opens the block list in the grid. Afterwards the grid is
    // refreshed, the picker's pane closed and the block-list label refreshed,
    // then the result message is shown when xShowMessage. Never throws.
    static Outcome EliminaDoppiGruppo(const QSqlDatabase& db, const QString& CampoDaControllare, QString& ID_GRUPPO,
                                      bool xShowMessage, QObject* callHwnd = nullptr);

    // The steps around the removal, for a caller that runs the removal itself
    // (the picker runs it on a worker thread). resolveFolder turns ID_GRUPPO
    // into a folder id as EliminaDoppiGruppo does (nullopt: nothing to run;
    // rejected tells whether that is a failure to report). afterRemoval
    // refreshes the views after a successful removal and shows the message.
    static std::optional<qint64> resolveFolder(QString& ID_GRUPPO, Outcome* rejected);
    static void afterRemoval(Outcome& out, bool inFolder, bool xShowMessage, QObject* callHwnd);

    // Command enabling for a tree node key: the whole-list command with the
    // root folder current, the folder command with a group current (never
    // with the recycle bin, new subscriptions, block list or search results).
    static bool databaseCommandAvailable(const QString& nodeKey);
    static bool folderCommandAvailable(const QString& nodeKey);
    // The group id of a "K<n>" node key; nullopt for every other key.
    static bool folderOfNodeKey(const QString& nodeKey, qint64* folder);
};

Q_DECLARE_METATYPE(DuplicateRemoval::Outcome)
