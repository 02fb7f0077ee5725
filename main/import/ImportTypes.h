#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What the import window and its importers share: the nine source types in
// the order of the window's list, the import modes and the recipient columns
// a mapping can fill.
namespace ImportTypes {

enum class SourceType {
    MsOutlook = 0,
    OutlookExpress = 1,
    WindowsMail = 2,
    MsAccess = 3,
    MsExcel = 4,
    FileTXT = 5,
    FileCSV = 6,
    MsSQL = 7,
    OldVersion = 8,
};
inline constexpr int SourceTypeCount = 9;

// The item texts of the source list, in list order; the window's decisions
// compare these texts.
const QStringList& itemTexts();
QString itemText(SourceType type);
// The type of an item text; false for any other text.
bool typeOf(const QString& text, SourceType* type);
// Types whose fields the user links by hand.
bool isMapped(SourceType type);

// Import modes (index of the mode list): every row, or only addresses not
// yet in the list in any folder.
inline constexpr int ModeAll = 0;
inline constexpr int ModeOnlyNew = 1;

struct DestinationField
{
    QString name;    // column of tb_destinatari
    QString caption; // what the list shows (language text of the moment)
};
// The 22 columns a mapping can fill, e-mail first, with their captions.
QList<DestinationField> destinationFields();
// Whether a name is one of those 22 columns (exact).
bool isDestinationColumn(const QString& name);
// The defined width of one of those columns (characters).
int columnWidth(const QString& name);

} // namespace ImportTypes

namespace ImportTypes {
// The import window's video-guide page for a language code ("ITA", "ENG",
// "ESP") on the given site; empty for other languages or an empty site.
QString helpPage(const QString& code, const QString& site);
} // namespace ImportTypes
