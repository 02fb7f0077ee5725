#pragma once

#include <QString>
#include <QStringList>

// The main window's placement kept in "frmPostmire.dll" in the data folder:
// position and size in twips (15 per pixel), window state (0 normal,
// 2 maximised) and the widths of the recipient and groups panes.
struct Placement
{
    static constexpr const char* FileName = "frmPostmire.dll";
    static constexpr int TwipsPerPixel = 15;

    double mnLeft = 0;
    double mnTop = 0;
    double mnWidth = 0;
    double mnHeight = 0;
    int mnWindowState = 0;
    double dckDstWidth = 0;
    double dckGrpWidth = 0;

    // The placement the main window is designed with.
    static Placement designed();

    // Reads the keyed lines of the file into this record; keys missing from
    // the file leave 0. False (with the reason) when the file cannot be read.
    bool read(const QString& path, QString* error = nullptr);
    // The eight lines of the file.
    QStringList lines() const;
    // Replaces the file atomically.
    bool write(const QString& path, QString* error = nullptr) const;

    // The number at the start of a text ("12.5 px" gives 12.5, "x" gives 0).
    static double leadingNumber(const QString& text);
    // Halves round to the even neighbour; values past the int range give its
    // nearest end, NaN gives 0.
    static int roundEven(double value);
};
