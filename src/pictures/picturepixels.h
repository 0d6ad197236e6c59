#pragma once
// A picture kept as its pixels, ready to draw: the pictures a start shows are, on the desktop
// (src/pictures/CMakeLists.txt), so that a start decodes no PNG. PICTURE.argb stands beside
// PICTURE.png and holds "NIBPIX01", the width and the height (each a little-endian 32-bit
// number), then the pixels row by row, each a little-endian 32-bit ARGB value with its colour
// premultiplied by its alpha (QImage::Format_ARGB32_Premultiplied): the pixels the PNG reads as.

#include <QString>

namespace nibnib {

inline constexpr char PicturePixelsMagic[] = "NIBPIX01";
inline constexpr int PicturePixelsHeader = 16;

// "food/06.png" -> "food/06.argb"; empty for a path that is not a PNG's.
inline QString picturePixelsPath(const QString& pngPath)
{
    if (!pngPath.endsWith(QLatin1String(".png")))
        return {};
    return pngPath.chopped(4) + QStringLiteral(".argb");
}

} // namespace nibnib
