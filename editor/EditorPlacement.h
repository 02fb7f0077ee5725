#pragma once

#include <QString>
#include <QStringList>

// The editor window's placement kept in "frmQuillet.dll" in the data folder:
// the outer frame's position and size in twips (15 per pixel) and the window
// state (0 normal, 1 minimised, 2 maximised). A value the file does not give
// keeps the designed placement, so a missing or short file opens the window
// at its designed size.
struct EditorPlacement
{
    static constexpr const char* FileName = "frmQuillet.dll";
    static constexpr int TwipsPerPixel = 15;

    double mnLeft = 60;
    double mnTop = 450;
    double mnWidth = 11355;
    double mnHeight = 7395;
    int mnWindowState = 0;

    // Reads the keyed lines of the file over the current values ("mnLeft" to
    // "mnWindowState", 16-character keys compared exactly; the later line of
    // a key wins). False when the file cannot be read; nothing changes then.
    bool read(const QString& path);
    // The six lines of the file.
    QStringList lines() const;
    // Replaces the file (UTF-16 with byte-order mark); false with the reason.
    bool write(const QString& path, QString* error = nullptr) const;

    // The number at the start of a text ("12345abc" 12345, "abc" 0).
    static double leadingNumber(const QString& text);
    // The 16-character key of a name: "mnLeft........: ".
    static QString key(const QString& name);
};
