#pragma once
// Small helpers shared by the pages: control-array names, twips, colours.

#include "catalogue/introlayout.h"
#include "catalogue/nutrientgroups.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace nibnib {

// The object name of a control-array element: "NibnibQuizFoodImage(3)".
inline QString indexedName(const char* name, int index)
{
    return QLatin1String(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

inline QRect twipsRect(const TwipRect& r)
{
    return {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height)};
}

// Pages are placed relative to the tab control, whose tab strip takes the top of it; a page
// widget starts below that strip.
inline constexpr int TabStripTwips = 375;

inline QPoint tabPagePoint(int leftTwips, int topTwips)
{
    return {twipsToPixels(leftTwips), twipsToPixels(topTwips - TabStripTwips)};
}

inline QRect tabPageRect(const TwipRect& r)
{
    return {tabPagePoint(r.left, r.top), QSize(twipsToPixels(r.width), twipsToPixels(r.height))};
}

inline QString colourName(Rgb rgb)
{
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

} // namespace nibnib
