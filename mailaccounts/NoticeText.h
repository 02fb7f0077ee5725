#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The readable part of a delivery notice written for people (no report
// part): what it says happened, and which recipients it names as failed.
// Wordings of the common mail servers in several languages.
namespace NoticeText {

// The notice's own words: the copy of the returned message that many
// servers append after a separator line or a header block is cut off.
QString ownPart(const QString& text);

// The words of a final failure (in the subject or the text).
bool subjectSaysFailure(const QString& subject);
bool textSaysFailure(const QString& text);
// The words of a delay warning: delivery is still being tried.
bool saysDelay(const QString& subject, const QString& text);
// The words of a notice that a delivery succeeded.
bool saysDelivered(const QString& subject, const QString& text);
// A final failure stated in so many words ("failed permanently", "giving
// up"), which a delay wording elsewhere in the notice does not undo.
bool saysFinal(const QString& text);

// Whether a sender looks like a mail system rather than a person.
bool isSystemSender(const QString& fromHeader);
// A mailbox of a mail system or a help desk ("postmaster@", "abuse@").
bool isSystemAddress(const QString& address);

// The recipients the notice names as failed: addresses that start a line,
// follow a failure wording on its line, or follow "RCPT TO:" and the
// labels "Recipient:", "Original-Recipient:"... Addresses in `never`
// (lower case) and those on help-desk lines are left out; those in
// `unlikely` are taken only where the notice gives them with a reason.
QStringList failedRecipients(const QString& notice, const QSet<QString>& never, const QSet<QString>& unlikely);

// The text with one level of "> " quoting taken off, when most of it is
// quoted (a notice forwarded by a person).
QString unquoted(const QString& text);

// The text without its lines that point to a help desk or name a sender.
QString withoutHelpLines(const QString& text);

// Every address-looking token of a text, in order, without repeats.
QStringList addresses(const QString& text);

} // namespace NoticeText
