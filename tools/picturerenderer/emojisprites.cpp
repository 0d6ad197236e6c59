/*
 * Turns emoji text into cropped colour images and recolours images pixel by pixel. The constructor
 * loads the font, then draws a test emoji through sprite to prove that Qt renders colour. sprite
 * caches results by text and otherwise calls draw. draw checks that the text becomes exactly one
 * visible glyph of the font, paints it centred on a transparent canvas and crops it with
 * coveredArea. changeColours blends each changed pixel with its original by a weight that depends
 * on how closely its hue matches.
 */
#include "tools/picturerenderer/emojisprites.h"

#include "tools/picturerenderer/recipe.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace picturerenderer {

namespace {

// Noto Color Emoji stores its emoji as bitmaps of one size only, 109 pixels to the em (about
// 136 x 128 pixels a glyph); every other size is those bitmaps scaled.
constexpr int kFontBitmapPixelSize = 109;
// Drawing at twice the stored bitmap size gives 218 pixels to the em, so spritePixelsPerFontPixel
// returns 2.
constexpr int kEmojiPixelSize = 2 * kFontBitmapPixelSize;
// A square canvas with room around the 218-pixel glyph, cropped after drawing.
constexpr int kSpriteCanvas = 320;

QRect coveredArea(const QImage& image)
{
    // Collects the bounding box of pixels whose alpha is above 8, which leaves faint fringes out.
    // The start values lie outside the image, so the first hit sets all four values.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No pixel qualified, so an empty rectangle is returned.
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double x)
{
    // Returns 0 at or below edge0 and 1 at or above edge1, and eases in between; halfway gives
    // 0.5.
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

} // namespace

EmojiSprites::EmojiSprites(const QString& fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        throw RecipeError(QStringLiteral("cannot load the emoji font %1").arg(fontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw RecipeError(QStringLiteral("the emoji font %1 has no family").arg(fontFile));
    m_family = families.first();
    m_font = QFont(m_family);
    m_font.setPixelSize(kEmojiPixelSize);
    // Without font merging, a missing emoji is not quietly drawn from another font, and the family
    // and glyph-0 checks in draw catch it.
    m_font.setStyleStrategy(QFont::NoFontMerging);

    // Qt must draw the colour bitmaps, not black outlines: a red apple has to come out red.
    const QImage apple = sprite(QString::fromUtf8("\U0001F34E"));
    qint64 red = 0;
    for (int y = 0; y < apple.height(); ++y) {
        for (int x = 0; x < apple.width(); ++x) {
            const QRgb p = apple.pixel(x, y);
            if (qAlpha(p) > 200 && qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110)
                ++red;
        }
    }
    // At least a fifth of the cropped area must be opaque, strong red.
    if (red < apple.width() * apple.height() / 5)
        throw RecipeError(
            QStringLiteral("Qt draws no colour from %1 (is the FreeType colour support missing?)")
                .arg(fontFile));
}

double EmojiSprites::spritePixelsPerFontPixel()
{
    return double(kEmojiPixelSize) / kFontBitmapPixelSize;
}

QImage EmojiSprites::sprite(const QString& emoji)
{
    const auto it = m_cache.constFind(emoji);
    if (it != m_cache.constEnd())
        return it.value();
    // Only successful drawings are cached; an emoji that throws throws again on every call.
    const QImage image = draw(emoji);
    m_cache.insert(emoji, image);
    return image;
}

QImage EmojiSprites::draw(const QString& emoji) const
{
    // The text must become exactly one drawn glyph of the emoji font: a missing emoji would show
    // as an empty box, a sequence the font does not join would show as two pictures side by side.
    QTextLayout layout(emoji, m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int drawnGlyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.rawFont().familyName() != m_family)
            throw RecipeError(QStringLiteral("emoji %1 is not in %2").arg(emoji, m_family));
        const QList<quint32> glyphs = run.glyphIndexes();
        for (quint32 g : glyphs) {
            if (g == 0)
                throw RecipeError(QStringLiteral("emoji %1 has no glyph in %2").arg(emoji, m_family));
            // Glyphs with empty bounds draw nothing, so they are not counted.
            if (!run.rawFont().boundingRect(g).isEmpty())
                ++drawnGlyphs;
        }
    }
    if (drawnGlyphs != 1)
        throw RecipeError(QStringLiteral("emoji %1 gives %2 glyphs in %3, not one")
                              .arg(emoji)
                              .arg(drawnGlyphs)
                              .arg(m_family));

    QImage canvas(kSpriteCanvas, kSpriteCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setFont(m_font);
        p.drawText(QRect(0, 0, kSpriteCanvas, kSpriteCanvas), Qt::AlignCenter, emoji);
    }
    const QRect area = coveredArea(canvas);
    // A drawn area below 54 pixels (a quarter of 218) in either direction counts as nearly
    // nothing.
    if (area.width() < kEmojiPixelSize / 4 || area.height() < kEmojiPixelSize / 4)
        throw RecipeError(QStringLiteral("emoji %1 draws nearly nothing").arg(emoji));
    return canvas.copy(area);
}

bool ColourChange::isIdentity() const
{
    // fromHue, hueRange and tintAmount are ignored here, because on their own they change no
    // pixel.
    return !tint && hueTurn == 0.0 && saturation == 1.0 && lightness == 1.0 && alpha == 1.0;
}

QImage changeColours(const QImage& image, const ColourChange& change)
{
    if (change.isIdentity())
        return image;
    // Straight (non-premultiplied) channels keep colour and alpha apart. The identity case above
    // returns the input in its own format.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    float tintH = 0, tintS = 0, tintL = 0.5f;
    if (change.tint)
        change.tint->getHslF(&tintH, &tintS, &tintL);
    tintH = std::max(tintH, 0.0f); // grey tints report hue -1

    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = row[x];
            // Fully transparent pixels are left untouched.
            if (qAlpha(px) == 0)
                continue;
            const QColor original = QColor::fromRgb(px);
            float h = 0, s = 0, l = 0;
            original.getHslF(&h, &s, &l);

            double weight = 1.0;
            if (change.fromHue) {
                // Greys report a hue of -1 and never match a hue.
                if (h < 0)
                    weight = 0.0;
                else {
                    // Measures distance around the colour circle; for example, 350° against 10°
                    // gives min(340, 20) = 20.
                    double d = std::fabs(h * 360.0 - *change.fromHue);
                    d = std::min(d, 360.0 - d);
                    // With the default range of 25, distances up to 25 give a weight of 1 and
                    // distances of 37 or more give 0. The weight then fades out for saturations
                    // below 0.22 and reaches 0 at 0.10.
                    weight = 1.0 - smoothstep(change.hueRange, change.hueRange + 12.0, d);
                    weight *= smoothstep(0.10, 0.22, s);
                }
            }

            QColor c = original;
            if (change.tint) {
                // Mid-grey (l = 0.5) maps to the tint's lightness. For a tint lightness of 0.3,
                // white maps to 0.6; for lightness of 0.5 or more, white stays white.
                const double nl = tintL < 0.5f ? l * 2.0 * tintL : 1.0 - (1.0 - l) * 2.0 * (1.0 - tintL);
                const QColor tinted = QColor::fromHslF(tintH, tintS, float(clamp01(nl)));
                const double k = change.tintAmount;
                c = QColor::fromRgbF(float(c.redF() * (1 - k) + tinted.redF() * k),
                                     float(c.greenF() * (1 - k) + tinted.greenF() * k),
                                     float(c.blueF() * (1 - k) + tinted.blueF() * k));
            }
            if (change.hueTurn != 0.0 || change.saturation != 1.0 || change.lightness != 1.0) {
                c.getHslF(&h, &s, &l);
                // Adding 720 keeps fmod's argument positive for turns down to -720°.
                const double nh = h >= 0 ? std::fmod(h * 360.0 + change.hueTurn + 720.0, 360.0) / 360.0 : 0.0;
                const double ns = clamp01(s * change.saturation);
                // Values below 1 scale the lightness down, and values above 1 close the gap to
                // white. For example, l = 0.4 with 2 gives 1 - 0.6 / 2 = 0.7.
                const double nl =
                    change.lightness < 1.0 ? l * change.lightness : 1.0 - (1.0 - l) / change.lightness;
                c = QColor::fromHslF(float(nh), float(ns), float(clamp01(nl)));
            }
            // The weight blends only the colour channels; alpha is scaled in every non-transparent
            // pixel, whatever its weight.
            const auto mix = [weight](int a, int b) {
                return int(std::lround(a * (1 - weight) + b * weight));
            };
            row[x] = qRgba(mix(qRed(px), c.red()), mix(qGreen(px), c.green()), mix(qBlue(px), c.blue()),
                           int(std::lround(qAlpha(px) * change.alpha)));
        }
    }
    return out;
}

} // namespace picturerenderer
