#pragma once
// A filled rectangle with a thin border: the group boxes, the target squares, the menu table.
// Painted directly, so the pages need no style sheets (which slow the first paint).

#include "core/catalogue/nutrientgroups.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace nibnib {
namespace test {
struct WindowProbe;
}

class FilledShape : public QWidget
{
    Q_OBJECT

public:
    // The border width and corner radius are pixels of the designed size; they grow with the zoom.
    FilledShape(QColor fill, QColor border, QWidget* parent, int borderWidth = 1, int radius = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
    int m_borderWidth;
    int m_radius;

    friend struct test::WindowProbe; // the fill colour
};

inline QColor rgbColour(Rgb rgb)
{
    return QColor::fromRgb(rgb);
}

// Text in a colour of its own, through the palette rather than a style sheet.
void setTextColour(QLabel* label, Rgb rgb);

} // namespace nibnib
