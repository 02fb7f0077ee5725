#pragma once

#include <QString>

// Texts of the main window's mailbox checks (progress pane and the report),
// keyed "MailboxTexts.<name>" in the language file. Built-in: Italian, and
// English for every language other than Italian until the language file
// gives its own text through assign().
class MailboxTexts
{
public:
    static QString text(const char* name);
    // Stores a text from the language file; false for an unknown key.
    static bool assign(const QString& key, const QString& text);
    static void restoreBuiltIn();
};
