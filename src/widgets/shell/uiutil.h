#pragma once
// Small helpers shared by the pages and dialogs: control-array names, twips, placing controls.

#include "core/catalogue/introlayout.h"
#include "core/catalogue/nutrientgroups.h"
#include "widgets/shell/zoom.h"

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QString>

namespace nibnib {

// The object name of a control-array element: "NibnibQuizFoodImage(3)".
inline QString indexedName(const char* name, int index)
{
    return QLatin1String(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// A rectangle of the designed layout, in pixels at the zoom.
inline QRect twipsRect(const TwipRect& r)
{
    return {zoomedTwips(r.left), zoomedTwips(r.top), zoomedTwips(r.width), zoomedTwips(r.height)};
}

// Pages are placed relative to the tab control, whose tab strip takes the top of it; a page
// widget starts below that strip.
inline constexpr int TabStripTwips = 375;

inline QPoint tabPagePoint(int leftTwips, int topTwips)
{
    return {zoomedTwips(leftTwips), zoomedTwips(topTwips - TabStripTwips)};
}

inline QRect tabPageRect(const TwipRect& r)
{
    return {tabPagePoint(r.left, r.top), QSize(zoomedTwips(r.width), zoomedTwips(r.height))};
}

// Names a control and puts it at its place, given in twips relative to its parent.
template <typename T> T* place(T* widget, const QString& name, const TwipRect& rect)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect(rect));
    return widget;
}

inline QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const TwipRect& rect)
{
    return place(new QLabel(text, parent), name, rect);
}

} // namespace nibnib
