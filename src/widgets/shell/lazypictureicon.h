#pragma once
// An icon whose picture is read only when it is first drawn, so that long picture lists cost
// nothing at start-up for the pictures nobody has looked at yet. Drawn larger than the picture's
// own pixels (a high-density screen, a zoom) it takes the picture's twin of twice the size.

#include <QIcon>
#include <QString>

namespace nibnib {

QIcon lazyPictureIcon(const QString& path);

} // namespace nibnib
