#pragma once

// Codes of the message dialogs: the icon shown beside the main instruction or
// the footer, and the identifiers of the buttons as the button handler gets
// them.
namespace MessageCodes {

inline constexpr int IconNone = 0;
inline constexpr int IconWarning = 1;
inline constexpr int IconError = 2;
inline constexpr int IconInformation = 3;
inline constexpr int IconShield = 4; // shown as the warning icon
inline constexpr int IconQuestion = 5;
inline constexpr int IconProgram = 6; // the program's own icon

inline constexpr int ButtonNone = 0; // closed without a button (Escape, close box)
inline constexpr int ButtonOk = 1;
inline constexpr int ButtonYes = 2;
inline constexpr int ButtonNo = 4;
inline constexpr int ButtonReport = 999;

} // namespace MessageCodes
