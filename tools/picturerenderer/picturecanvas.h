// Draws one picture from its recipe.
#pragma once

#include "recipe.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSize>

namespace picturerenderer {

class EmojiSprites;

class PictureCanvas
{
public:
    // The picture is drawn this many times larger and then scaled down, for smooth edges.
    static constexpr int kOversample = 4;

    PictureCanvas(QSize size, EmojiSprites& emoji, const QString& textFamily);

    // Draws the steps in order. Throws RecipeError naming the step that is wrong.
    void draw(const QList<RecipeStep>& steps);

    // The finished picture at its own size, 32-bit with alpha.
    QImage result() const;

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
    EmojiSprites& m_emoji;
    QString m_textFamily;
};

} // namespace picturerenderer
