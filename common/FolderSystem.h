#pragma once

#include <QString>

// Paths of the system's special folders by their classic folder numbers
// (40 the user profile, 5 the documents, 0 the desktop, ...).
class FolderSystem
{
public:
    static constexpr int Desktop = 0;
    static constexpr int Personal = 5;
    static constexpr int AppData = 26;
    static constexpr int LocalAppData = 28;
    static constexpr int MyPictures = 39;
    static constexpr int Profile = 40;
    static constexpr int CommonDocuments = 46;

    // The folder's path without a trailing "/", or empty for a number the
    // system has no folder for.
    static QString folderPath(int specialFolder);
};
