#pragma once

#include <QString>

// What the about window shows: the version text and the addresses of the
// product web site (one per language edition) and of the support mailbox.
// The addresses are settings ("About/..." in the suite's settings file) with
// the shipped values as defaults.
namespace AboutInfo {

// Major, "." and the minor number as its last two digits: 4.8 gives "4.08",
// 5.0 "5.00", 4.123 "4.23".
QString versionText(qint64 major, qint64 minor);

// The web site of the language edition "ITA", "ENG" or "ESP"; empty for
// every other code.
QString webAddress(const QString& languageCode);
// The support mailbox's address (without "mailto:").
QString supportMailbox();
// The text of the web link: the Italian edition's address without its scheme.
QString webLinkText();

} // namespace AboutInfo
