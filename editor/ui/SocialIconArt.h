#pragma once

#include <QImage>
#include <QString>

// The pictures of the social-link icons, drawn by the editor itself: nine
// network marks in 20 designs (five outlines in four colourings), at any
// size. provision() writes the ones missing from the icon folder, each as
// ".jpg" (on white, shown in the window) and ".png" (transparent, placed in
// the message).
namespace SocialIconArt {

QImage render(int network, int design, int size, bool transparent);
// Writes every missing file; returns how many were written. A folder that
// cannot be made writes nothing.
int provision(const QString& folder);

} // namespace SocialIconArt
