/*
 * Looks up the program's pictures and returns them sized for a screen. programPicture takes a
 * picture from QPixmapCache, else from raw pixels kept beside it, else decodes the PNG, and caches
 * only non-null results. sharpPicture works out the device pixels needed and uses the twin when
 * the picture has too few. It then scales to exactly that size and sets the scale as device pixel
 * ratio.
 */
#include "pictures/picturelookup.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "pictures/picturepixels.h"

#include <QImageReader>
#include <QPixmapCache>
#include <QResource>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace nibnib {

namespace {

// A reader of the PNG file at path that never asks the format plugins.
void readAsPng(QImageReader& reader, const QString& path)
{
    reader.setFileName(path);
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

// The picture's pixels where they are kept beside it (picturepixels.h); null where they are not.
QImage keptPixels(const QString& path)
{
    const QString pixelsPath = picturePixelsPath(path);
    if (pixelsPath.isEmpty())
        return {};
    const QResource resource(pixelsPath);
    // Compressed resource data would have to be unpacked first, so only uncompressed pixels are
    // read in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const auto* data = reinterpret_cast<const char*>(resource.data());
    const qint64 size = resource.size();
    if (size < PicturePixelsHeader || std::memcmp(data, PicturePixelsMagic, 8) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data + 8);
    const quint32 height = qFromLittleEndian<quint32>(data + 12);
    // The size must match the header exactly: 2 by 3 pixels needs 16 + 2 * 3 * 4 = 40 bytes.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        size != PicturePixelsHeader + qint64(width) * height * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    const char* pixels = data + PicturePixelsHeader;
    for (int y = 0; y < image.height(); ++y, pixels += width * 4) {
        // On a little-endian host the stored values already match QImage's 32-bit pixels, so each
        // row is copied whole; otherwise each value is swapped.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            std::memcpy(image.scanLine(y), pixels, width * 4);
        else
            qFromLittleEndian<quint32>(pixels, width, image.scanLine(y));
    }
    return image;
}

} // namespace

QPixmap programPicture(const QString& path)
{
    const QString key = QStringLiteral("nibnib-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImage image = keptPixels(path);
    if (image.isNull()) {
        QImageReader reader;
        readAsPng(reader, path);
        image = reader.read();
    }
    picture = QPixmap::fromImage(std::move(image));
    // A missing picture is not cached, so every later call tries to read it again.
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

QString pictureTwinPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A dot that is not past the last slash's next character is no extension: ":/pictures/icon"
    // becomes ":/pictures/icon@2x".
    if (dot <= slash + 1)
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QPixmap sharpPicture(const QString& path, QSize logicalSize, qreal scale)
{
    if (logicalSize.isEmpty())
        return {};
    // Zero, negative, NaN and infinite scales fall back to 1.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1.0;
    // Each side is rounded and kept at least 1: 64 logical pixels at scale 1.25 give 80.
    const QSize pixels(std::max(1, int(std::lround(logicalSize.width() * scale))),
                       std::max(1, int(std::lround(logicalSize.height() * scale))));
    // At 100% the picture itself is nearly always what is shown; above, its size is read from its
    // header, so that only the twin is decoded.
    QPixmap picture;
    QSize own;
    if (scale > 1.0) {
        QImageReader reader;
        readAsPng(reader, path);
        own = reader.size();
    } else {
        picture = programPicture(path);
        own = picture.size();
    }
    if (!own.isValid() || own.isEmpty())
        return {};
    // At scale 1.5 a 64-pixel side needs 96 pixels, so the 128-pixel twin is used and scaled down.
    if (pixels.width() > own.width() || pixels.height() > own.height()) {
        const QPixmap twin = programPicture(pictureTwinPath(path));
        if (!twin.isNull())
            picture = twin;
    }
    // Above scale 1 nothing has been decoded yet when the twin was not needed or is missing.
    if (picture.isNull())
        picture = programPicture(path);
    if (picture.isNull())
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
