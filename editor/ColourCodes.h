#pragma once

#include <QString>

// The two colour codes of the editor: HTML colour text ("#RRGGBB") as pages
// and editing commands use it, and colour numbers (red in the low byte, then
// green, then blue) as the colour pickers hold them.
namespace ColourCodes {

// Colour number of a colour text: "#RRGGBB", "#RGB", a colour name ("red"),
// "rgb(r, g, b)" / "rgba(...)" as the design view reports colours, and the
// older loose hexadecimal forms ("##ff0000", "#1234567"). Anything else
// gives 0 (black); ok tells whether the text was a colour at all.
int HTMLtoRGB(const QString& text, bool* ok = nullptr);

// "#" and six upper-case hexadecimal digits, red first; only the low 24 bits
// of the number count.
QString RGBtoHTML(int colour);

// A colour number from the attribute pane's "r;g;b" text: each part's
// leading number, rounded, capped at 255. False (and an error text) when
// fewer than three parts are given.
bool fromTriple(const QString& text, int* colour, QString* error = nullptr);
// The "r;g;b" text of a colour number.
QString toTriple(int colour);

} // namespace ColourCodes
