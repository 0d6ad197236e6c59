/*
 * Renders a picture from a list of recipe steps onto one oversampled, transparent image, then
 * scales that image down for each requested output scale. draw runs each step through drawStep,
 * which matches the step's verb. For basic shapes it builds a QPainterPath and passes it to
 * fillAndStroke; emoji, text, plate, bowl and speckle steps go to their own drawers. Helpers in
 * the anonymous namespace parse numbers, colours, points and options, and throw RecipeError
 * through bad on any malformed step, so draw stops at that step. The emoji drawer also keeps the
 * largest sprite enlargement seen in m_emojiEnlargement.
 */
#include "tools/picturerenderer/picturecanvas.h"

#include "tools/picturerenderer/emojisprites.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace picturerenderer {

namespace {

[[noreturn]] void bad(const RecipeStep& step, const QString& why)
{
    // Every error message starts with the step's own text, so the failing line of the recipe can
    // be found in the message.
    throw RecipeError(QStringLiteral("step \"%1\": %2").arg(step.text, why));
}

double number(const RecipeStep& step, const QString& text)
{
    // Text that fails to parse and parsed non-finite values (infinity, NaN) are both rejected, so
    // every number reaching the painter is finite.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        bad(step, QStringLiteral("\"%1\" is not a number").arg(text));
    return v;
}

double arg(const RecipeStep& step, qsizetype i)
{
    // The index i is zero-based, but the message counts from one: a missing third argument is
    // reported as "argument 3".
    if (i >= step.args.size())
        bad(step, QStringLiteral("argument %1 is missing").arg(i + 1));
    return number(step, step.args.at(i));
}

double option(const RecipeStep& step, const QString& key, double fallback)
{
    // An absent key gives the fallback, but a key that is present with unparsable text throws
    // rather than falling back.
    const auto it = step.options.constFind(key);
    return it == step.options.constEnd() ? fallback : number(step, it.value());
}

QColor colour(const RecipeStep& step, const QString& text)
{
    // Accepts whatever QColor::fromString understands, such as #rrggbb or a named colour; anything
    // else throws.
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        bad(step, QStringLiteral("\"%1\" is not a colour").arg(text));
    return c;
}

void checkOptions(const RecipeStep& step, const QStringList& allowed)
{
    // Only option keys are checked against the allowed list; flags are not validated here.
    for (auto it = step.options.cbegin(); it != step.options.cend(); ++it) {
        if (!allowed.contains(it.key()))
            bad(step, QStringLiteral("unknown option \"%1\"").arg(it.key()));
    }
}

// A fixed sequence of numbers in [0, 1) made from the step's text, so a picture comes out the
// same on every build.
class StepRandom
{
public:
    // Each UTF-8 byte of the step text is mixed in by xor and then multiplied, so changing any
    // character of the step gives a different sequence.
    explicit StepRandom(const QString& text)
    {
        for (char c : text.toUtf8())
            m_state = (m_state ^ quint8(c)) * 1099511628211ULL;
    }
    // Each call advances a 64-bit linear congruential state; the top 53 bits are divided by 2^53,
    // so the result lies in [0, 1) at full double precision.
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) / double(1ULL << 53);
    }

private:
    quint64 m_state = 1469598103934665603ULL;
};

// A smooth curve through the points (Catmull-Rom, turned into cubic Bézier pieces).
QPainterPath smoothPath(const QList<QPointF>& pts, bool closed)
{
    // The caller must pass at least one point, because pts.first() is read unguarded; drawStep
    // ensures two or more.
    QPainterPath path;
    const qsizetype n = pts.size();
    path.moveTo(pts.first());
    // A closed curve has a segment back from the last point to the first, so it has n segments
    // instead of n - 1.
    const qsizetype segments = closed ? n : n - 1;
    // Open curves clamp out-of-range indices to the end points, so the first and last segments use
    // a repeated end point as the missing neighbour. Closed curves wrap instead: with n = 4,
    // at(-1) is pts[3] and at(5) is pts[1].
    const auto at = [&](qsizetype i) {
        if (closed)
            return pts.at(((i % n) + n) % n);
        return pts.at(std::clamp<qsizetype>(i, 0, n - 1));
    };
    for (qsizetype i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Each control point is one sixth of the chord between a point's two neighbours, added
        // from p1 and taken away from p2, so neighbouring segments share a tangent at p2.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

PictureCanvas::PictureCanvas(QSize size, int largestScale, EmojiSprites& emoji, const QString& textFamily)
    : m_image(size * (kOversample * largestScale), QImage::Format_ARGB32_Premultiplied), m_size(size),
      m_largestScale(largestScale), m_emoji(emoji), m_textFamily(textFamily)
{
    // Sets every pixel to transparent, so areas no step paints stay see-through in the result.
    m_image.fill(Qt::transparent);
}

void PictureCanvas::draw(const QList<RecipeStep>& steps)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Steps are drawn in list order, so later steps paint over earlier ones.
    for (const RecipeStep& step : steps) {
        // Saving and restoring around each step stops one step's transform, opacity, pen or brush
        // from leaking into the next step.
        p.save();
        try {
            drawStep(p, step);
        } catch (...) {
            // Restores before rethrowing so the save/restore pairs stay balanced while the painter
            // is destroyed during unwinding.
            p.restore();
            throw;
        }
        p.restore();
    }
}

QImage PictureCanvas::result(int scale) const
{
    // The scale must lie between 1 and the largestScale given to the constructor.
    Q_ASSERT(scale >= 1 && scale <= m_largestScale);
    // Downsamples the whole oversampled image: for a 64×64 logical size, result(2) gives 128×128.
    // The result is also converted from premultiplied alpha to plain ARGB32.
    return m_image.scaled(m_size * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void PictureCanvas::fillAndStroke(QPainter& p, const RecipeStep& step, const QPainterPath& path,
                                  bool strokeOnly)
{
    // The bounding box is taken before any rotation; it is the pivot for rot and the frame for
    // every gradient.
    const QRectF box = path.boundingRect();
    if (step.options.contains(QStringLiteral("rot"))) {
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        t.rotate(option(step, QStringLiteral("rot"), 0));
        t.translate(-box.center().x(), -box.center().y());
        // The rotation, in degrees, turns about the path's bounding box centre. It is combined
        // with the painter's current transform, not put in its place.
        p.setTransform(t, true);
    }
    p.setOpacity(option(step, QStringLiteral("alpha"), 1.0));

    QBrush brush(Qt::NoBrush);
    const QString fill = step.options.value(QStringLiteral("fill"));
    // Open paths and arcs are stroke only, so they reject any fill at all, even a plain colour.
    if (strokeOnly && !fill.isEmpty())
        bad(step, QStringLiteral("a line has no fill"));
    // A fill of the form "a/b" runs from a at the top to b at the bottom; "a>b" runs from left to
    // right. If both signs are present, '/' wins.
    if (fill.contains(QLatin1Char('/')) || fill.contains(QLatin1Char('>'))) {
        const bool vertical = fill.contains(QLatin1Char('/'));
        const QStringList c = fill.split(vertical ? QLatin1Char('/') : QLatin1Char('>'));
        if (c.size() != 2)
            bad(step, QStringLiteral("a gradient has two colours"));
        QLinearGradient g(vertical ? box.topLeft() : box.topLeft(),
                          vertical ? box.bottomLeft() : box.topRight());
        g.setColorAt(0, colour(step, c.at(0)));
        g.setColorAt(1, colour(step, c.at(1)));
        brush = QBrush(g);
    } else if (fill.contains(QLatin1Char('@'))) {
        const QStringList c = fill.split(QLatin1Char('@'));
        if (c.size() != 2)
            bad(step, QStringLiteral("a gradient has two colours"));
        // The radial centre is moved up and to the left by 15% of the box width and 20% of its
        // height, so the light seems to fall from the upper left. The radius is 0.62 of the box's
        // larger side: a 100×60 box gives a radius of 62.
        QRadialGradient g(box.center() - QPointF(box.width() * 0.15, box.height() * 0.2),
                          std::max(box.width(), box.height()) * 0.62);
        g.setColorAt(0, colour(step, c.at(0)));
        g.setColorAt(1, colour(step, c.at(1)));
        brush = QBrush(g);
    } else if (!fill.isEmpty()) {
        brush = QBrush(colour(step, fill));
    }

    QPen pen(Qt::NoPen);
    const QString line = step.options.value(QStringLiteral("line"));
    if (!line.isEmpty()) {
        // The line width defaults to 1.5 before s is applied; the round caps and joins soften path
        // ends and corners.
        pen = QPen(colour(step, line), s(option(step, QStringLiteral("lw"), 1.5)), Qt::SolidLine,
                   Qt::RoundCap, Qt::RoundJoin);
    } else if (strokeOnly) {
        bad(step, QStringLiteral("a line needs line=colour"));
    } else if (fill.isEmpty()) {
        // A closed shape needs at least one of fill or line; a stroke-only path needs line, and
        // this is checked in the branch above.
        bad(step, QStringLiteral("a shape needs fill= or line="));
    }
    p.setBrush(brush);
    p.setPen(pen);
    p.drawPath(path);
}

void PictureCanvas::drawStep(QPainter& p, const RecipeStep& step)
{
    // The options allowed for every basic-shape verb. Only rect reads r.
    static const QStringList shapeOptions = {QStringLiteral("fill"),  QStringLiteral("line"),
                                             QStringLiteral("lw"),    QStringLiteral("rot"),
                                             QStringLiteral("alpha"), QStringLiteral("r")};
    const QString& v = step.verb;
    // Parses the arguments from index from onward as "x,y" pairs: "10,20" gives one point, while
    // "10" or "1,2,3" throws.
    const auto points = [&](qsizetype from) {
        QList<QPointF> pts;
        for (qsizetype i = from; i < step.args.size(); ++i) {
            const QStringList xy = step.args.at(i).split(QLatin1Char(','));
            if (xy.size() != 2)
                bad(step, QStringLiteral("\"%1\" is not a point x,y").arg(step.args.at(i)));
            pts.append(QPointF(x(number(step, xy.at(0))), y(number(step, xy.at(1)))));
        }
        return pts;
    };
    const auto centredRect = [&]() {
        // The rectangle is centred on cx, cy: arguments 50 50 20 10 give the rectangle from (40,
        // 45) to (60, 55), before x and y are applied to each value.
        if (step.args.size() != 4)
            bad(step, QStringLiteral("needs cx cy w h"));
        const double w = x(arg(step, 2)), h = y(arg(step, 3));
        return QRectF(x(arg(step, 0)) - w / 2, y(arg(step, 1)) - h / 2, w, h);
    };

    if (v == QLatin1String("emoji")) {
        drawEmoji(p, step);
    } else if (v == QLatin1String("text")) {
        drawText(p, step);
    } else if (v == QLatin1String("plate")) {
        drawPlate(p, step);
    } else if (v == QLatin1String("bowl")) {
        drawBowl(p, step, false);
    } else if (v == QLatin1String("bowlfront")) {
        drawBowl(p, step, true);
    } else if (v == QLatin1String("speckle")) {
        drawSpeckle(p, step);
    } else if (v == QLatin1String("ellipse")) {
        checkOptions(step, shapeOptions);
        QPainterPath path;
        path.addEllipse(centredRect());
        fillAndStroke(p, step, path, false);
    } else if (v == QLatin1String("rect")) {
        checkOptions(step, shapeOptions);
        QPainterPath path;
        const double r = s(option(step, QStringLiteral("r"), 0));
        path.addRoundedRect(centredRect(), r, r);
        fillAndStroke(p, step, path, false);
    } else if (v == QLatin1String("poly") || v == QLatin1String("path")) {
        checkOptions(step, shapeOptions);
        const QList<QPointF> pts = points(0);
        const bool closed = v == QLatin1String("poly");
        // A closed poly needs at least three points and an open path at least two.
        if (pts.size() < (closed ? 3 : 2))
            bad(step, QStringLiteral("too few points"));
        QPainterPath path;
        // The smooth flag replaces straight edges with the curve from smoothPath, which passes
        // through the same points.
        if (step.flags.contains(QStringLiteral("smooth"))) {
            path = smoothPath(pts, closed);
        } else {
            path.addPolygon(QPolygonF(pts));
            if (closed)
                path.closeSubpath();
        }
        // A poly is filled and stroked; a path is open, so it is stroke only.
        fillAndStroke(p, step, path, !closed);
    } else if (v == QLatin1String("arc") || v == QLatin1String("pie")) {
        checkOptions(step, shapeOptions);
        // Start and span are in degrees, following Qt's arc convention, where positive angles turn
        // counter-clockwise.
        if (step.args.size() != 6)
            bad(step, QStringLiteral("needs cx cy w h start span"));
        const double w = x(arg(step, 2)), h = y(arg(step, 3));
        const QRectF r(x(arg(step, 0)) - w / 2, y(arg(step, 1)) - h / 2, w, h);
        QPainterPath path;
        if (v == QLatin1String("pie")) {
            // A pie starts at the centre, so closing the subpath adds the two radii and makes a
            // filled wedge.
            path.moveTo(r.center());
            path.arcTo(r, arg(step, 4), arg(step, 5));
            path.closeSubpath();
        } else {
            // arcMoveTo puts the current point at the arc's start, so no line is drawn from the
            // origin; an arc is stroke only.
            path.arcMoveTo(r, arg(step, 4));
            path.arcTo(r, arg(step, 4), arg(step, 5));
        }
        fillAndStroke(p, step, path, v == QLatin1String("arc"));
    } else if (v == QLatin1String("dots")) {
        checkOptions(step, shapeOptions);
        // The first argument is the dot diameter; every remaining argument is one dot centre.
        const double d = s(arg(step, 0));
        const QList<QPointF> pts = points(1);
        if (pts.isEmpty())
            bad(step, QStringLiteral("no points"));
        QPainterPath path;
        // All dots share one path, so rot turns the whole group about its combined bounding box,
        // and alpha applies once to the group.
        for (const QPointF& c : pts)
            path.addEllipse(c, d / 2, d / 2);
        fillAndStroke(p, step, path, false);
    } else {
        bad(step, QStringLiteral("unknown verb \"%1\"").arg(v));
    }
}

void PictureCanvas::drawEmoji(QPainter& p, const RecipeStep& step)
{
    checkOptions(step, {QStringLiteral("rot"), QStringLiteral("sx"), QStringLiteral("sy"),
                        QStringLiteral("crop"), QStringLiteral("tint"), QStringLiteral("k"),
                        QStringLiteral("hue"), QStringLiteral("sat"), QStringLiteral("lit"),
                        QStringLiteral("from"), QStringLiteral("range"), QStringLiteral("alpha")});
    if (step.args.size() != 4)
        bad(step, QStringLiteral("needs E cx cy size"));
    // Argument 0 names the sprite; arguments 1 to 3 are the centre and the size.
    QImage sprite = m_emoji.sprite(step.args.at(0));

    if (step.options.contains(QStringLiteral("crop"))) {
        const QStringList c = step.options.value(QStringLiteral("crop")).split(QLatin1Char(','));
        if (c.size() != 4)
            bad(step, QStringLiteral("crop needs x0,y0,x1,y1"));
        const double x0 = number(step, c.at(0)), y0 = number(step, c.at(1));
        const double x1 = number(step, c.at(2)), y1 = number(step, c.at(3));
        // Crop values are percentages of the sprite, and each range must be non-empty.
        if (!(0 <= x0 && x0 < x1 && x1 <= 100 && 0 <= y0 && y0 < y1 && y1 <= 100))
            bad(step, QStringLiteral("crop must lie within 0..100"));
        // With a 200×200 sprite, crop=0,50,100,100 copies QRectF(0, 100, 200, 100), the bottom
        // half.
        sprite = sprite.copy(QRectF(sprite.width() * x0 / 100, sprite.height() * y0 / 100,
                                    sprite.width() * (x1 - x0) / 100, sprite.height() * (y1 - y0) / 100)
                                 .toRect());
    }

    ColourChange change;
    if (step.options.contains(QStringLiteral("tint")))
        change.tint = colour(step, step.options.value(QStringLiteral("tint")));
    // Each colour setting defaults to a value given here: k 1, hue 0, sat 1, lit 1, range 25,
    // alpha 1. fromHue is set only when from is given.
    change.tintAmount = option(step, QStringLiteral("k"), 1.0);
    change.hueTurn = option(step, QStringLiteral("hue"), 0.0);
    change.saturation = option(step, QStringLiteral("sat"), 1.0);
    change.lightness = option(step, QStringLiteral("lit"), 1.0);
    if (change.lightness <= 0)
        bad(step, QStringLiteral("lit must be above 0"));
    if (step.options.contains(QStringLiteral("from")))
        change.fromHue = option(step, QStringLiteral("from"), 0.0);
    change.hueRange = option(step, QStringLiteral("range"), 25.0);
    change.alpha = option(step, QStringLiteral("alpha"), 1.0);
    sprite = changeColours(sprite, change);

    const double size = s(arg(step, 3));
    // Scales so the sprite's longer side equals size: a 100×50 sprite with size 40 gets a scale of
    // 0.4.
    const double scale = size / std::max(sprite.width(), sprite.height());
    const double sx = option(step, QStringLiteral("sx"), 1.0), sy = option(step, QStringLiteral("sy"), 1.0);
    // Output pixels at the largest scale to one pixel of the font's bitmap.
    m_emojiEnlargement =
        std::max(m_emojiEnlargement, scale * std::max(std::fabs(sx), std::fabs(sy)) *
                                         EmojiSprites::spritePixelsPerFontPixel() / kOversample);
    // The order is translate, then rotate, then scale, so sx, sy and the flips work in the rotated
    // frame, and the sprite turns about its own centre.
    p.translate(x(arg(step, 1)), y(arg(step, 2)));
    p.rotate(option(step, QStringLiteral("rot"), 0.0));
    p.scale(scale * sx * (step.flags.contains(QStringLiteral("flip")) ? -1 : 1),
            scale * sy * (step.flags.contains(QStringLiteral("vflip")) ? -1 : 1));
    // Placing the sprite at minus half its size centres it on the translated origin.
    p.drawImage(QPointF(-sprite.width() / 2.0, -sprite.height() / 2.0), sprite);
}

void PictureCanvas::drawText(QPainter& p, const RecipeStep& step)
{
    checkOptions(step, {QStringLiteral("color"), QStringLiteral("line"), QStringLiteral("lw"),
                        QStringLiteral("rot"), QStringLiteral("alpha")});
    if (step.args.size() != 4)
        bad(step, QStringLiteral("needs T cx cy size"));
    const QString text = step.args.at(0);
    QFont font(m_textFamily);
    // The pixel size is rounded and kept at 1 or more, so a tiny or zero size still makes a usable
    // font.
    font.setPixelSize(std::max(1, int(std::lround(y(arg(step, 3))))));
    font.setBold(step.flags.contains(QStringLiteral("bold")));
    // Without font merging, Qt cannot quietly take glyphs from other fonts, so the family
    // comparison and glyph checks below reflect only m_textFamily.
    font.setStyleStrategy(QFont::NoFontMerging);
    // If the family is missing, QFontInfo reports whatever font was substituted, and the names
    // differ.
    if (QFontInfo(font).family() != m_textFamily)
        bad(step, QStringLiteral("the font %1 is not installed").arg(m_textFamily));
    const QFontMetricsF metrics(font);
    // Checks every code point, not just UTF-16 units, so characters outside the Basic Multilingual
    // Plane are tested as whole characters.
    for (char32_t c : text.toUcs4()) {
        if (!metrics.inFontUcs4(c))
            bad(step, QStringLiteral("%1 has no glyph for U+%2")
                          .arg(m_textFamily)
                          .arg(quint32(c), 4, 16, QLatin1Char('0')));
    }
    QPainterPath path;
    // The text is laid out with its baseline at the origin; the translation below then centres it
    // using the bounding box of its outline.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    p.translate(x(arg(step, 1)), y(arg(step, 2)));
    p.rotate(option(step, QStringLiteral("rot"), 0.0));
    // Moves the text's bounding box centre onto cx, cy after rotating, so rot turns the text about
    // its own centre.
    p.translate(-box.center());
    p.setOpacity(option(step, QStringLiteral("alpha"), 1.0));
    if (step.options.contains(QStringLiteral("line"))) {
        // The outline is drawn first and the fill goes on top, so only the outer half of the line,
        // default width 3 before s, shows around each glyph.
        p.setPen(QPen(colour(step, step.options.value(QStringLiteral("line"))),
                      s(option(step, QStringLiteral("lw"), 3)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour(step, step.options.value(QStringLiteral("color"), QStringLiteral("#202020"))));
    p.drawPath(path);
}

void PictureCanvas::drawPlate(QPainter& p, const RecipeStep& step)
{
    checkOptions(
        step, {QStringLiteral("h"), QStringLiteral("fill"), QStringLiteral("rim"), QStringLiteral("alpha")});
    if (step.args.size() != 3)
        bad(step, QStringLiteral("needs cx cy w"));
    const double cx = x(arg(step, 0)), cy = y(arg(step, 1)), w = x(arg(step, 2));
    const double h =
        step.options.contains(QStringLiteral("h")) ? y(option(step, QStringLiteral("h"), 0)) : w * 0.36;
    const QColor face = colour(step, step.options.value(QStringLiteral("fill"), QStringLiteral("#ffffff")));
    const QColor rim = colour(step, step.options.value(QStringLiteral("rim"), QStringLiteral("#dfe7ee")));
    p.setOpacity(option(step, QStringLiteral("alpha"), 1.0));
    p.setPen(Qt::NoPen);
    // A faint black shadow ellipse sits 9% of h lower than the plate, so its bottom edge shows
    // below the rim.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(cx, cy + h * 0.09), w * 0.49, h * 0.5);
    QLinearGradient rimGradient(cx, cy - h / 2, cx, cy + h / 2);
    rimGradient.setColorAt(0, rim.lighter(106));
    rimGradient.setColorAt(1, rim.darker(118));
    p.setBrush(rimGradient);
    p.setPen(QPen(rim.darker(135), s(0.8)));
    // The rim is the full plate ellipse, shaded from lighter at the top to darker at the bottom
    // and given a thin darker edge.
    p.drawEllipse(QPointF(cx, cy), w / 2, h / 2);
    QLinearGradient faceGradient(cx, cy - h / 2, cx, cy + h / 2);
    faceGradient.setColorAt(0, face.darker(108));
    faceGradient.setColorAt(1, face);
    p.setBrush(faceGradient);
    p.setPen(Qt::NoPen);
    // The face is an inner ellipse with radii 0.36 w and 0.32 h, raised by 2% of h. For w = 100, h
    // = 36, this gives radii 36 and 11.52.
    p.drawEllipse(QPointF(cx, cy - h * 0.02), w * 0.36, h * 0.32);
}

void PictureCanvas::drawBowl(QPainter& p, const RecipeStep& step, bool front)
{
    checkOptions(step, {QStringLiteral("h"), QStringLiteral("fill"), QStringLiteral("color"),
                        QStringLiteral("inside"), QStringLiteral("band"), QStringLiteral("depth"),
                        QStringLiteral("alpha")});
    if (step.args.size() != 3)
        bad(step, QStringLiteral("needs cx cy w"));
    const double cx = x(arg(step, 0)), cy = y(arg(step, 1)), w = x(arg(step, 2));
    const double rimH =
        step.options.contains(QStringLiteral("h")) ? y(option(step, QStringLiteral("h"), 0)) : w * 0.3;
    const double depth = w * option(step, QStringLiteral("depth"), 0.45);
    const QColor body = colour(step, step.options.value(QStringLiteral("color"), QStringLiteral("#f4f1ea")));
    const QRectF rimRect(cx - w / 2, cy - rimH / 2, w, rimH);
    p.setOpacity(option(step, QStringLiteral("alpha"), 1.0));

    // bowl draws only the back: the inside of the rim and any contents. Anything drawn after it
    // and before a matching bowlfront is layered between the two.
    if (!front) {
        const QColor inside = step.options.contains(QStringLiteral("inside"))
                                  ? colour(step, step.options.value(QStringLiteral("inside")))
                                  : body.darker(125);
        p.setPen(QPen(body.darker(140), s(0.9)));
        p.setBrush(inside);
        p.drawEllipse(rimRect);
        if (step.options.contains(QStringLiteral("fill"))) {
            const QColor content = colour(step, step.options.value(QStringLiteral("fill")));
            QLinearGradient g(cx, cy - rimH / 2, cx, cy + rimH / 2);
            g.setColorAt(0, content.darker(112));
            g.setColorAt(1, content.lighter(106));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            // The contents ellipse is slightly smaller than the rim and 6% of the rim height
            // lower, so a band of the inside colour stays visible above it.
            p.drawEllipse(QPointF(cx, cy + rimH * 0.06), w * 0.45, rimH * 0.4);
        }
        return;
    }
    // bowlfront draws nothing inside the rim, so these two options are rejected rather than
    // ignored.
    if (step.options.contains(QStringLiteral("fill")) || step.options.contains(QStringLiteral("inside")))
        bad(step, QStringLiteral("fill and inside belong to bowl, not bowlfront"));

    QPainterPath foot;
    // The foot is drawn first, so the body drawn next covers its top; it spans from 0.9 to 1.06 of
    // the depth and is 0.34 w wide.
    foot.addRoundedRect(QRectF(cx - w * 0.17, cy + depth * 0.9, w * 0.34, depth * 0.16), s(1), s(1));
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(135));
    p.drawPath(foot);

    QPainterPath outside;
    outside.moveTo(rimRect.left(), cy);
    // A 180° sweep from the left point of the rim runs through the lower half of the rim ellipse
    // to its right point, forming the front lip of the body.
    outside.arcTo(rimRect, 180, 180);
    // The sides curve down to a flat base 0.36 w wide at cy + depth, then back up to the left rim
    // point, where the path closes.
    outside.cubicTo(QPointF(rimRect.right(), cy + depth * 0.75), QPointF(cx + w * 0.3, cy + depth),
                    QPointF(cx + w * 0.18, cy + depth));
    outside.lineTo(cx - w * 0.18, cy + depth);
    outside.cubicTo(QPointF(cx - w * 0.3, cy + depth), QPointF(rimRect.left(), cy + depth * 0.75),
                    QPointF(rimRect.left(), cy));
    outside.closeSubpath();
    // The horizontal gradient is lighter on the left and darker on the right, giving a light
    // source on the left.
    QLinearGradient g(rimRect.left(), cy, rimRect.right(), cy);
    g.setColorAt(0, body.lighter(112));
    g.setColorAt(0.45, body);
    g.setColorAt(1, body.darker(128));
    p.setBrush(g);
    p.setPen(QPen(body.darker(150), s(0.9)));
    p.drawPath(outside);
    if (step.options.contains(QStringLiteral("band"))) {
        p.save();
        // Clipping to the body outline keeps the band's straight rectangle inside the curved
        // sides; save and restore drop the clip before the highlight.
        p.setClipPath(outside);
        p.setPen(Qt::NoPen);
        p.setBrush(colour(step, step.options.value(QStringLiteral("band"))));
        p.drawRect(QRectF(rimRect.left(), cy + depth * 0.34, w, depth * 0.2));
        p.restore();
    }
    // The front edge of the rim catches the light.
    QPainterPath edge;
    // The highlight runs from 190° to 350°, along the lower edge of the rim, stopping 10° short of
    // each side.
    edge.arcMoveTo(rimRect, 190);
    edge.arcTo(rimRect, 190, 160);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(body.lighter(120), s(1.6), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(edge);
}

void PictureCanvas::drawSpeckle(QPainter& p, const RecipeStep& step)
{
    checkOptions(step, {QStringLiteral("fill"), QStringLiteral("len"), QStringLiteral("angle"),
                        QStringLiteral("jitter"), QStringLiteral("alpha")});
    if (step.args.size() != 6)
        bad(step, QStringLiteral("needs cx cy w h n d"));
    // The w and h arguments are halved to give the ellipse's radii.
    const double cx = x(arg(step, 0)), cy = y(arg(step, 1)), rx = x(arg(step, 2)) / 2,
                 ry = y(arg(step, 3)) / 2;
    // The count is truncated toward zero; a count of zero or below draws nothing.
    const int n = int(arg(step, 4));
    // d is the pen width for streaks and the diameter for dots.
    const double d = s(arg(step, 5));
    const QColor c = colour(step, step.options.value(QStringLiteral("fill"), QStringLiteral("#000000")));
    const double len = s(option(step, QStringLiteral("len"), 0));
    const double angle = option(step, QStringLiteral("angle"), 0);
    // The angle is in degrees and each streak turns by a random amount within ±jitter. The default
    // of 180 allows any direction; angle 30 with jitter 10 gives 20° to 40°.
    const double jitter = option(step, QStringLiteral("jitter"), 180);
    // Seeding from the step text makes the same step draw the same specks on every run, while
    // changing any argument or option changes the pattern.
    StepRandom random(step.text);
    p.setOpacity(option(step, QStringLiteral("alpha"), 1.0));
    for (int i = 0; i < n; ++i) {
        // Uniform over the ellipse: radius from the square root.
        const double r = std::sqrt(random.next());
        const double t = random.next() * 2 * M_PI;
        const QPointF at(cx + rx * r * std::cos(t), cy + ry * r * std::sin(t));
        // Three numbers are taken for every speck even when len is 0, so switching between dots
        // and streaks keeps every position the same.
        const double turn = random.next();
        if (len > 0) {
            const double a = (angle + (turn * 2 - 1) * jitter) * M_PI / 180.0;
            const QPointF half(std::cos(a) * len / 2, std::sin(a) * len / 2);
            p.setPen(QPen(c, d, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at - half, at + half);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(at, d / 2, d / 2);
        }
    }
}

} // namespace picturerenderer
