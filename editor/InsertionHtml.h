#pragma once

#include <QString>
#include <QStringList>

// The HTML fragments the editor's commands insert into a message: form
// fields, the table, the horizontal rule, the merge tags the mailing engine
// replaces per recipient, the unsubscribe mail link and the background sound
// element. Values that come from outside (addresses, paths) are escaped for
// the attribute they go into.
namespace InsertionHtml {

// The fixed fragment of an insertion command (cmdHR, cmdTable, the eight
// form fields); empty for any other id.
QString fragment(const QString& commandId);
// Ids of the fixed-fragment commands, in menu order.
QStringList fragmentCommands();

// The merge tag (":::rgs:::") of a merge-field command (cmdVarRgs ...
// cmdVarOra3); empty for any other id.
QString mergeTag(const QString& commandId);
// The 28 merge-field command ids.
QStringList mergeCommands();

// The unsubscribe link to a removal mailbox in the given language
// ("Italiano", "English", "Español"); empty for other languages. The address
// is percent-encoded into the mailto link.
QString unsubscribeLink(const QString& address, const QString& language);
// Prefix of the unsubscribe commands; the mailbox id follows in decimal.
inline constexpr const char* UnsubscribePrefix = "cmdSubRem_";

// The background sound element (a file path becomes a file URL). Empty when
// no file was given.
QString soundElement(const QString& path, bool endless, int repeats);
// The src value of a sound or picture file path: a file URL for a local
// path, web addresses as they are.
QString fileUrl(const QString& path);

// Text escaped for an HTML attribute value between double quotes.
QString escapeAttribute(const QString& text);
// Text escaped as HTML text.
QString escapeText(const QString& text);

} // namespace InsertionHtml
