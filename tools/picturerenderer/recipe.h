// Recipes: how one picture is drawn, as a short text in the picture table.
//
// A recipe is a list of steps separated by ";", drawn in order (later steps lie on top).
// A step is a verb followed by positional arguments, then options "key=value" and flags.
// Positions and sizes are in percent of the picture: x and widths of its width, y and heights
// of its height, and emoji sizes, line widths and radii of its shorter side. So one recipe draws
// the same picture at any size (the icon is drawn at 256, 128 and 48 pixels).
//
//   emoji E cx cy size       an emoji of Noto Color Emoji; its longer side is "size" long
//       rot=deg flip vflip sx=f sy=f  turn, mirror, stretch
//       crop=x0,y0,x1,y1     keep only this part (percent of the emoji)
//       tint=#rgb k=f        colour it like the tint, keeping light and shade (k: how much, 0..1)
//       hue=deg sat=f lit=f  turn the hue, scale the saturation, darken (<1) or lighten (>1)
//       from=hue range=deg   limit the colour changes to the parts of about that hue (default ±25)
//       alpha=f
//   ellipse cx cy w h                 rect cx cy w h [r=corner radius]
//   poly x,y x,y ... [smooth]         closed shape (smooth: a rounded curve through the points)
//   path x,y x,y ... [smooth]         open line with round ends; needs line= and lw=
//   arc cx cy w h start span          part of an ellipse outline; degrees, 0 at 3 o'clock, counter-clockwise
//   pie cx cy w h start span          a slice of an ellipse (span 180: a half)
//   dots d x,y x,y ...                discs of diameter d
//   speckle cx cy w h n d             n discs of diameter d spread over an ellipse, the same on every
//       [len=l angle=deg jitter=deg]  build; with len, short strokes of that length and direction
//       [fill=#rgb alpha=f]
//   text T cx cy size [bold]          text in Noto Sans CJK JP centred at cx,cy; size is the pixel height
//       [color=#rgb line=#rgb lw=w rot=deg alpha=f]   (line: an outline behind the letters)
//   plate cx cy w [h= fill= rim= alpha=]          a plate seen from the front
//   bowl cx cy w [h= fill= color= inside= depth=]  the inside of a bowl whose rim is centred at cx,cy:
//                                     inside colour, and the surface of what it holds (fill)
//   bowlfront cx cy w [h= color= band= depth=]     the outside of that bowl, drawn after what lies in it
// Shape options: fill=#rgb, or a gradient fill=#top/#bottom, #left>#right or #centre@#edge;
// line=#rgb and lw=width for an outline; rot=deg; alpha=f. Colours are #rrggbb or #aarrggbb.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace picturerenderer {

class RecipeError : public std::runtime_error
{
public:
    explicit RecipeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct RecipeStep
{
    QString verb;
    QStringList args;               // positional arguments, in order
    QMap<QString, QString> options; // key=value
    QStringList flags;              // bare words such as "smooth", "flip", "bold"
    QString text;                   // the step as written, for messages
};

// Splits a recipe into steps. Throws RecipeError on an empty step.
QList<RecipeStep> parseRecipe(const QString& recipe);

} // namespace picturerenderer
