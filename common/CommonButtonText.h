#pragma once

#include <QString>

// Captions of the message dialogs' Yes and No buttons in an interface
// language, for the programs whose language files carry no such text. The
// dialog's own captions are Italian ("Sì", "No").
namespace CommonButtonText {

enum Button { Yes, No };

// The caption in the language named as in "LANGz.lng" ("English", "Russo",
// ...); empty where the Italian caption already is that language's one
// (Italian, an unknown name, Spanish "No").
QString caption(const QString& languageName, Button button);

} // namespace CommonButtonText
