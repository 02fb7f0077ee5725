#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The main window's placement and the widths of the account grids' visible
// columns, kept in "frmLedgeron.dll" in the data folder (UTF-16, one
// "key...........: value" line each, labels 16 characters wide). Written at
// exit; read after every list load, but only kept: the window opens at its
// design size and the columns get their fixed widths.
struct LedgeronPlacement
{
    static constexpr const char* FileName = "frmLedgeron.dll";

    enum Key {
        mnLeft,
        mnTop,
        mnWidth,
        mnHeight,
        mnWindowState,
        wdColNameM,
        wdColEmailM,
        wdColServerM,
        wdColTestM,
        wdColEmailSR,
        wdColServerSR,
        wdColTestSR,
        wdColEmailB,
        wdColServerB,
        wdColTestB,
        KeyCount
    };
    // The window-state values.
    enum { Normal = 0, Minimised = 1, Maximised = 2 };

    // Twips as single-precision numbers; the window state as a 16-bit number.
    std::array<float, KeyCount> values{};

    float value(Key key) const { return values[key]; }
    void set(Key key, float v) { values[key] = v; }
    int windowState() const { return int(values[mnWindowState]); }

    static QString keyName(Key key);
    // The key's 16-character label: the name filled with "." to 14
    // characters, ":" and a blank.
    static QString label(Key key);

    enum class ReadStatus { Read, Missing, Failed };
    // Reads the keyed lines of the file into these values, in any order, the
    // later of two equal keys winning; keys not in the file keep their value.
    // A window state outside the 16-bit range stops the reading there
    // (Failed, with the reason); the values read before it stay.
    ReadStatus read(const QString& path, QString* error = nullptr);

    // The 19 lines of the file: the section lines and one line per key.
    QStringList lines() const;
    // Replaces the file (UTF-16LE, byte-order mark, CR LF after every line).
    bool write(const QString& path, QString* error = nullptr) const;

    // A single-precision value as the file writes it: up to seven
    // significant digits, whole numbers without a decimal point.
    static QString formatValue(float value);
    // The window state written for a state: 2 stays 2, everything else is 0.
    static int storedWindowState(int state) { return state == Maximised ? Maximised : Normal; }

    // Fixed widths in pixels of the grids' visible columns after every load.
    static constexpr int SenderWidths[4] = {120, 180, 180, 60};
    static constexpr int MailboxWidths[3] = {240, 240, 60};
};
