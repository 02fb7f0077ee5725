#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

// Shared utility routines of every program: files and folders, texts,
// colours, e-mail syntax, dates and times, operating-system facts.
// The window routines (FormOnTop, Navigate) are in common/ui/ShellFunctions.h.
namespace bFunctions {

// ---- Files and folders ----

// True only for an existing file (a folder or an empty path is false).
bool FileExist(const QString& path);
// Deletes the file, read-only or not; every failure is ignored.
void FileDelete(const QString& path);
// The file's size in bytes; 0 when no file is at the path.
double GetFileSize(const QString& path);
// Creates a new work folder "Elaboration/<yyyyMMdd_HHmmss>/" in the data
// folder and returns its path (ending with "/"). Every call gets a folder of
// its own: a second call within the same second gets "<stamp>_2/", and so on.
// The data folder itself is never created. On failure returns an empty text
// and says why in *error.
QString GetPercorsoTemporaneo(QString* error = nullptr);
QString GetPercorsoTemporaneo(const QString& dataFolder, QString* error);
// True for addresses that Navigate may hand to the desktop: http, https and
// mailto only.
bool IsNavigableAddress(const QString& address);

// ---- Texts, colours and the interface language ----

// The text after the last of the delimiters < > " ' ; , blank ( ): the whole
// text when none occurs (the part of a free text line before an "@"). An
// apostrophe with a letter or digit on each side is part of the name
// ("o'brien"), not a delimiter.
QString PulisciStringaSx(QStringView text);
// The text before the first of the same delimiters (the part after an "@";
// a domain never holds an apostrophe).
QString PulisciStringaDx(QStringView text);
// True when the file begins with the UTF-16 little-endian byte-order mark.
// A missing file, or one shorter than two bytes, gives false and *error.
bool ControllaSeUnicode(const QString& path, QString* error = nullptr);
// An OLE colour as a plain RGB value (red in the low byte). System-colour
// references (high bit set) give the standard desktop colours; a colour that
// cannot be translated gives -1.
qint32 TranslateColor(quint32 oleColor, qint32 palette = 0);
// Mixes two colours channel by channel; weight 255 gives the first, 0 the
// second. A colour that cannot be translated counts as white.
qint32 BlendColor(quint32 first, quint32 second, qint32 weight);

// The current-language file "LANGz.lng" (settings folder).
QString CurrentLanguageFile();
// The interface language's name: the first line of "LANGz.lng", blanks
// trimmed. Sets *currLanguage when the file could be read; a missing,
// unreadable or empty file gives an empty text, *error and leaves
// *currLanguage alone.
QString ControlloLingua(QString* currLanguage = nullptr, QString* error = nullptr);
// The language's code: the first three letters of its name in capitals
// ("Italiano" gives "ITA"); reads the file afresh, like ControlloLingua.
QString SiglaLingua(QString* currLanguage = nullptr, QString* error = nullptr);

// ---- E-mail syntax and URL-safe text ----

// True when the text, with every "&" removed, has the syntax of an e-mail
// address: a local part of ASCII letters, digits and the other characters of
// an unquoted address ("!#$%'*+/=?^_`{|}~-" and "."), one "@",
// a domain of letters, digits, "_" and "-" in labels joined by single
// points, and a last label of 2 to 63 letters, digits or "_". Neither part
// may begin or end with a point or hold two points in a row.
bool ConvalidaEmail(const QString& address);
// Replaces "%", "=", "&", "#", "+" and the blank, in this order, by their
// percent codes, so the text can stand as the value of a query key.
QString ReplaceSpecialChar(const QString& text);

// ---- Dates and times ----

// The time of day as "HH.mm.ss,cc" (hundredths truncated), 11 characters.
QString MyTime();
QString MyTime(const QTime& time);
// The date as month/day/year without leading zeros ("12/3/2026").
QString SetDateENG(const QDate& date);
// True for a typed time of day: hours 0-23, minutes and optional seconds
// 0-59, one or two digits each, joined all by ":" or all by "."; blanks
// around it are allowed. Digits of any script count by their value.
bool IsTime(const QString& text);
// A typed time as "HH.mm.ss" (fullStops) or "HH:mm:ss"; a text that is not
// a time gives the zero time.
QString FormatTime(const QString& text, bool fullStops);

// ---- Operating-system facts (asked afresh at every call) ----

// The system's name, e.g. "Debian GNU/Linux 12 (bookworm)";
// "Error Getting Version Information" when the system does not say.
QString GetOsName();
// Major and minor version joined by a point (the kernel's on Linux); "0.0"
// when unknown.
QString GetOsVersion();
// The build number (the kernel's patch level on Linux); "0000" when unknown.
QString GetOsBuild();
// True when the system runs 64-bit.
bool Is64bit();
// 64 or 32, after Is64bit.
qint16 GetOsBit();
// The computer's name in lower case, "#" removed; "PcNoName" when it is
// empty or blank.
QString GetNamePC();

// The shaping behind the routines above, on given values.
// The name of a Windows version record (platform id 0, 1, 2), "" otherwise.
QString OsNameFromVersionRecord(quint32 platformId, quint32 major, quint32 minor);
// "6.1" and "0" from a kernel version such as "6.1.0-13-amd64"; the fallback
// texts when it does not start with numbers.
QString OsVersionFromKernel(const QString& kernelVersion);
QString OsBuildFromKernel(const QString& kernelVersion);
bool IsArchitecture64(const QString& cpuArchitecture);
QString NamePCFrom(const QString& rawName);

} // namespace bFunctions
