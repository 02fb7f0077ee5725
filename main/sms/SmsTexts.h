#pragma once

#include <QString>

// Texts of the SMS side's own messages (gateway not configured, refused
// account, failed registration, ...), keyed "SmsTexts.<name>" in the language
// file. Built-in: Italian, and English for every language other than Italian
// until the language file gives its own text through assign().
class SmsTexts
{
public:
    static QString text(const char* name);
    // Stores a text from the language file; false for an unknown key.
    static bool assign(const QString& key, const QString& text);
    static void restoreBuiltIn();
};
