#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>

// The groups tree: node keys, node texts (a small markup of coloured runs)
// and the build of the whole tree from the list database.
//
// Keys: "K0" the root list, "K<id>" a group, "C0" the recycle bin, "S0" the
// new subscriptions, "B0" the block list, "T0" the search results.
namespace GroupTree {

inline const QString RootKey = QStringLiteral("K0");
inline const QString BinKey = QStringLiteral("C0");
inline const QString SubscriptionsKey = QStringLiteral("S0");
inline const QString BlockListKey = QStringLiteral("B0");
inline const QString SearchKey = QStringLiteral("T0");
inline const QString RootName = QStringLiteral("Database Mailing");
inline const QString NullName = QStringLiteral("Null_Value");

// Images of the tree's image list.
enum Image { ImageRoot = 1, ImageGroup = 2, ImageBin = 3, ImageSubscriptions = 4, ImageBlockList = 5, ImageSearch = 6 };

// Colours of the fixed folders' texts.
inline const QString BinColour = QStringLiteral("#666666");
inline const QString SubscriptionsColour = QStringLiteral("#006600");
inline const QString BlockListColour = QStringLiteral("#990000");
inline const QString SearchColour = QStringLiteral("#406AB0");

struct Node
{
    QString key;
    QString parentKey; // empty at the top level
    QString text;      // markup (plain text for the root)
    QString name;      // plain folder name, without counts
    int image = ImageGroup;
    bool expanded = false;
    qint64 total = 0;
    qint64 selected = 0;
};

// The text escaped for a run's Text attribute: & < > ' " and CR LF as a
// line break element.
QString xamlEncodePlaintext(const QString& pPlainText);
// A group's text: its name, the selected count in blue and the total in
// amber, each in brackets.
QString TextBlock(const QString& Testo, qint64 Selezionati, qint64 Totali);
// A fixed folder's text: one run in its colour, "name (count)"; the name
// escaped like a group's.
QString fixedFolderText(const QString& colour, const QString& name, qint64 count);

// The two count lines of the groups pane's description box: the total and
// the selected recipients, each after its caption and a blank, with the
// locale's digit grouping.
QString descriptionText(qint64 total, qint64 selected, const QLocale& locale = QLocale());

// The root or a fixed folder: "C0", "S0", "B0", "T0", and "K0" when
// withMainGroup (exact comparison).
bool IsFixedGroup(const QString& KeyGroup, bool WithMainGroup);
// The group id of "K<id>" (0 for "K0"); -1 for any other key.
qint64 groupId(const QString& key);
QString groupKey(qint64 id);
// The folder number of a key: a group's id, -1 "C0", -2 "B0", -3 "S0";
// nothing for "T0" and keys that name no folder.
bool folderNumber(const QString& key, qint64* number);

// The fixed folders' plain names (the language's texts at the call).
struct FixedNames
{
    QString bin;
    QString subscriptions;
    QString blockList;
    QString search;
};
FixedNames currentFixedNames();

// The whole tree: the root (expanded), the bin, new subscriptions, block
// list and search results at the top level, then every group reachable from
// the root, each after its parent, siblings in name order. Groups whose
// parent chain does not reach the root are left out. One grouped count query
// and one read of the groups. Throws platform::DatabaseError.
QList<Node> build(const QSqlDatabase& db, qint64 searchCount, const FixedNames& names = currentFixedNames());

// Reads the runs of a node text back: each run's text and colour, for
// drawing. Plain text gives one run without colour.
struct Run
{
    QString text;
    QString colour;
    double pointSize = 0; // 0: the tree's own size
    bool lineBreak = false;
};
QList<Run> parseRuns(const QString& markup);
// The runs' texts joined (line breaks as "\n").
QString plainText(const QString& markup);

} // namespace GroupTree
