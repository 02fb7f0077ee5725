/*
 * Builds the enabled state of each command id for the list window's hosts from the selected node's
 * key and whether rows are shown. Keys are read by their first letter: "K0" is the root, and keys
 * starting with C, S or B get rules of their own. grid starts from gridAll and then overrides by
 * letter.
 */
#include "main/listwindow/CommandEnabling.h"

namespace CommandEnabling {

namespace {

QString s(const char* id)
{
    return QString::fromLatin1(id);
}

} // namespace

States groupsPane(const QString& nodeKey)
{
    const bool root = nodeKey == QLatin1String("K0");
    // An empty key has a null first character, so it matches none of the letters.
    const QChar first = nodeKey.isEmpty() ? QChar() : nodeKey.at(0);
    const bool fixed = first == QLatin1Char('C') || first == QLatin1Char('S') || first == QLatin1Char('B');
    States st;
    // The first three are on only at the root and the next four only elsewhere; cmdPopMailingNew
    // is on everywhere until the C, S or B override.
    st.insert(s("cmdPopMailingSelAllDB"), root);
    st.insert(s("cmdPopMailingSelNotDB"), root);
    st.insert(s("cmdDelDoppiDatabase"), root);
    st.insert(s("cmdPopMailingSelAllGRP"), !root);
    st.insert(s("cmdPopMailingSelNotGRP"), !root);
    st.insert(s("cmdDelDoppiGroup"), !root);
    st.insert(s("cmdPopMailingDel"), !root);
    st.insert(s("cmdPopMailingNew"), true);
    // A key starting with C, S or B turns all eight off, cmdPopMailingNew included.
    if (fixed) {
        for (auto it = st.begin(); it != st.end(); ++it)
            it.value() = false;
    }
    return st;
}

States gridAll(bool abilita)
{
    States st;
    for (const char* id : {"cmdPopMailingUserNew", "cmdPopMailingUserDuplica", "cmdPopMailingUserDel",
                           "cmdPopMailingSvuotaCartella", "cmdPopMailingDelAllSel", "cmdMoveToBlockList",
                           "cmdMoveToBlockListAllSel", "cmdPopMailingSelAllGRP", "cmdPopMailingSelNotGRP"})
        st.insert(s(id), abilita);
    st.insert(s("cmdUndoUser"), false);
    st.insert(s("cmdUndoSel"), false);
    return st;
}

States grid(const QString& nodeKey, bool gridHasRows)
{
    const QChar first = nodeKey.isEmpty() ? QChar() : nodeKey.at(0);
    States st = gridAll(gridHasRows);
    if (gridHasRows) {
        // With rows, S, C and B each override the add, duplicate and block-list commands, and only
        // C turns both undo commands on; other keys keep gridAll's result.
        if (first == QLatin1Char('S')) {
            st[s("cmdPopMailingUserNew")] = false;
            st[s("cmdPopMailingUserDuplica")] = false;
            st[s("cmdMoveToBlockList")] = true;
            st[s("cmdMoveToBlockListAllSel")] = true;
        } else if (first == QLatin1Char('C')) {
            st[s("cmdPopMailingUserNew")] = false;
            st[s("cmdPopMailingUserDuplica")] = false;
            st[s("cmdMoveToBlockList")] = false;
            st[s("cmdMoveToBlockListAllSel")] = false;
            st[s("cmdUndoUser")] = true;
            st[s("cmdUndoSel")] = true;
        } else if (first == QLatin1Char('B')) {
            st[s("cmdPopMailingUserNew")] = true;
            st[s("cmdPopMailingUserDuplica")] = false;
            st[s("cmdMoveToBlockList")] = false;
            st[s("cmdMoveToBlockListAllSel")] = false;
        }
    } else {
        // With no rows everything is off except adding, which stays on unless the key starts with
        // C or S; an empty key allows it.
        st[s("cmdPopMailingUserNew")] = first != QLatin1Char('C') && first != QLatin1Char('S');
    }
    return st;
}

States search(bool resultHasRows)
{
    States st;
    for (const char* id : {"cmdMoveToBlockList", "cmdMoveToBlockListAllSel", "cmdUserDel", "cmdUserDelAllSel",
                           "cmdUserSelAllGRP", "cmdUserDeselAllGRP", "cmdUserSvuotaCartella"})
        st.insert(s(id), resultHasRows);
    return st;
}

const QStringList& connectionCommands()
{
    static const QStringList ids = {s("cmdMailingApri"), s("cmdMailingSalva"), s("cmdMailingCompact"), s("cmdEsci")};
    return ids;
}

} // namespace CommandEnabling
