/*
 * Paints a bordered rectangle, rounded when given a radius, whose border width and radius are
 * scaled by zoomed() once at construction. A helper also sets a label's text colour through its
 * palette.
 */
#include "widgets/shell/filledshape.h"

#include "widgets/shell/zoom.h"

#include <QLabel>
#include <QPainter>

namespace nibnib {

FilledShape::FilledShape(QColor fill, QColor border, QWidget* parent, int borderWidth, int radius)
    : QWidget(parent), m_fill(fill), m_border(border), m_borderWidth(zoomed(borderWidth)),
      m_radius(zoomed(radius))
{
    // Only a square-cornered shape covers every pixel, so only then may Qt skip clearing behind
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent, radius == 0);
}

void FilledShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    // Moving the box half a pen width inward keeps the stroke inside the widget: a 2-pixel border
    // insets each side by 1.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(m_border, m_borderWidth));
    painter.setBrush(m_fill);
    if (m_radius > 0)
        painter.drawRoundedRect(box, m_radius, m_radius);
    else
        painter.drawRect(box);
}

void setTextColour(QLabel* label, Rgb rgb)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, rgbColour(rgb));
    label->setPalette(palette);
}

} // namespace nibnib
