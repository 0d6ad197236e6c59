#include "pictures/picturelookup.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"

#include <QImageReader>

#include <cmath>

namespace nibnib {

QString pictureTwinPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash + 1)
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QPixmap sharpPicture(const QString& path, QSize logicalSize, qreal scale)
{
    if (logicalSize.isEmpty())
        return {};
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1.0;
    const QSize pixels(std::max(1, int(std::lround(logicalSize.width() * scale))),
                       std::max(1, int(std::lround(logicalSize.height() * scale))));
    // At 100% the picture itself is nearly always what is shown; above, its size is read from its
    // header, so that only the twin is decoded. QPixmap's own cache keeps a picture read once.
    QPixmap picture;
    const QSize own =
        scale > 1.0 ? QImageReader(path).size() : (picture.load(path) ? picture.size() : QSize());
    if (!own.isValid())
        return {};
    if (pixels.width() > own.width() || pixels.height() > own.height()) {
        QPixmap twin;
        if (twin.load(pictureTwinPath(path)))
            picture = twin;
    }
    if (picture.isNull() && !picture.load(path))
        return {};
    if (picture.size() != pixels)
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(scale);
    return picture;
}

QPixmap foodPicture(int position, QSize logicalSize, qreal scale)
{
    return sharpPicture(FoodCatalogue::picturePath(position), logicalSize, scale);
}

QPixmap dishPicture(int list, int position, QSize logicalSize, qreal scale)
{
    return sharpPicture(DishCatalogue::picturePath(list, position), logicalSize, scale);
}

} // namespace nibnib
