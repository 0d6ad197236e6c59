// Emoji of Noto Color Emoji as images, cut to their drawn area, and their recolouring.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace picturerenderer {

class EmojiSprites
{
public:
    // Loads the font file; throws RecipeError if it cannot be loaded or Qt draws no colour from it.
    explicit EmojiSprites(const QString& fontFile);

    // The emoji drawn large (about 256 px) on a transparent image, cut to the pixels it covers.
    // Throws RecipeError when the font has no single glyph for the text (it would show as a box
    // or as several separate emoji).
    QImage sprite(const QString& emoji);

    QString family() const { return m_family; }

    // Pixels of a sprite to one pixel of the bitmaps stored in the font.
    static double spritePixelsPerFontPixel();

private:
    QImage draw(const QString& emoji) const;

    QString m_family;
    QFont m_font;
    QHash<QString, QImage> m_cache;
};

// Colour changes applied to an emoji; all optional.
struct ColourChange
{
    std::optional<QColor> tint;    // colour like this, keeping light and shade
    double tintAmount = 1.0;       // 0 leaves the colours, 1 takes the tint fully
    double hueTurn = 0.0;          // degrees
    double saturation = 1.0;       // factor
    double lightness = 1.0;        // < 1 darker, > 1 lighter towards white
    std::optional<double> fromHue; // only change parts of about this hue
    double hueRange = 25.0;
    double alpha = 1.0;

    bool isIdentity() const;
};

QImage changeColours(const QImage& image, const ColourChange& change);

} // namespace picturerenderer
