#pragma once
// An icon whose picture is read only when it is first drawn, so that long picture lists cost
// nothing at start-up for the pictures nobody has looked at yet.

#include <QIcon>
#include <QString>

namespace nibnib {

QIcon lazyPictureIcon(const QString& path);

} // namespace nibnib
