// The program's pictures, sharp at any size.
//
// Every picture NAME.png (but the icon, which comes in three sizes) has a twin NAME@2x.png drawn
// twice as large from the same recipe. A picture is shown at a logical size, the size the layout
// gives it, on a device with `scale` device pixels to a logical pixel: the screen's device pixel
// ratio times the program's zoom. The lookup reads the picture, or its twin when the picture has
// fewer pixels than are needed, and only ever scales down; the pixmap it returns carries `scale`
// as its device pixel ratio, so it paints at the logical size.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace nibnib {

// The size a food and a dish picture are drawn for (their twins have twice as many pixels).
inline constexpr QSize FoodPictureSize(64, 64);
inline constexpr QSize DishPictureSize(96, 96);

// One of the program's pictures (all of them PNG) as it is, read once and kept in QPixmapCache;
// null when it is missing. Its pixels where they are kept beside it (picturepixels.h); else read
// as PNG without asking Qt's image format plugins first, which a reader that guesses the format
// does (loading every one of them into the program).
QPixmap programPicture(const QString& path);

// ":/pictures/food/01.png" -> ":/pictures/food/01@2x.png".
QString pictureTwinPath(const QString& path);

// The picture at `path` to be shown at `logicalSize` with `scale` device pixels to a logical
// pixel (a scale that is not above 0 counts as 1). Null when the picture is missing or the size
// is empty. Only at scale 1 with the picture's own size is nothing but the picture itself read.
QPixmap sharpPicture(const QString& path, QSize logicalSize, qreal scale);

// A food of the food catalogue, by position; a dish by list and position.
QPixmap foodPicture(int position, QSize logicalSize, qreal scale);
QPixmap dishPicture(int list, int position, QSize logicalSize, qreal scale);

} // namespace nibnib
