// Draws one picture from its recipe.
#pragma once

#include "tools/picturerenderer/recipe.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSize>

namespace picturerenderer {

class EmojiSprites;

class PictureCanvas
{
public:
    // The picture is drawn this many times larger than its largest size and then scaled down,
    // for smooth edges.
    static constexpr int kOversample = 4;

    // A picture shown at "size" that is wanted at up to "largestScale" times that size in pixels.
    PictureCanvas(QSize size, int largestScale, EmojiSprites& emoji, const QString& textFamily);

    // Draws the steps in order. Throws RecipeError naming the step that is wrong.
    void draw(const QList<RecipeStep>& steps);

    // The finished picture at "scale" (1 .. largestScale) times its size, 32-bit with alpha.
    QImage result(int scale = 1) const;

    // How much the emoji font's own bitmaps were enlarged at the largest scale, at most (1: not at
    // all). Above 1 that emoji shows no more detail than the font has.
    double emojiEnlargement() const { return m_emojiEnlargement; }

private:
    void drawStep(QPainter& p, const RecipeStep& step);
    void drawEmoji(QPainter& p, const RecipeStep& step);
    void drawText(QPainter& p, const RecipeStep& step);
    void drawPlate(QPainter& p, const RecipeStep& step);
    void drawBowl(QPainter& p, const RecipeStep& step, bool front);
    void drawSpeckle(QPainter& p, const RecipeStep& step);
    void fillAndStroke(QPainter& p, const RecipeStep& step, const QPainterPath& path, bool strokeOnly);

    double x(double percent) const { return percent * m_image.width() / 100.0; }
    double y(double percent) const { return percent * m_image.height() / 100.0; }
    double s(double percent) const { return percent * std::min(m_image.width(), m_image.height()) / 100.0; }

    QImage m_image;
    QSize m_size;
    int m_largestScale;
    double m_emojiEnlargement = 0.0;
    EmojiSprites& m_emoji;
    QString m_textFamily;
};

} // namespace picturerenderer
