/*
 * Keeps the zoom percent in one global that every conversion reads, and scales the application
 * font from a font captured on the first zoom change. storedZoom combines the saved zoom and
 * window placement with the screens' available areas to choose the zoom.
 */
#include "widgets/shell/zoom.h"

#include "core/options/placement.h"

#include <cmath>
#include <optional>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace nibnib {
namespace {

int g_percent = DefaultZoomPercent;

std::optional<QFont>& designedFont()
{
    static std::optional<QFont> font;
    return font;
}

} // namespace

int zoomPercent()
{
    return g_percent;
}

void setZoomPercent(int percent)
{
    // Captured once, so later zoom changes scale the designed font and not one already zoomed.
    if (!designedFont())
        designedFont() = QApplication::font();
    g_percent = percent;
    QFont font = *designedFont();
    // A point-sized font is scaled in points, a pixel-sized one in pixels; with neither set, the
    // captured font is applied unchanged.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(zoomedPoints(font.pointSizeF()));
    else if (font.pixelSize() > 0)
        font.setPixelSize(zoomed(font.pixelSize()));
    QApplication::setFont(font);
}

int zoomedTwips(int twips)
{
    return zoomedTwipsToPixels(twips, g_percent);
}

int zoomed(int pixels)
{
    return int(std::lround(pixels * g_percent / 100.0));
}

QSize zoomed(QSize pixels)
{
    return {zoomed(pixels.width()), zoomed(pixels.height())};
}

int unzoomed(int pixels)
{
    // Rounds to the nearest pixel: at 150%, 301 pixels give 200.67, so 201.
    return int(std::lround(pixels * 100.0 / g_percent));
}

qreal zoomedPoints(qreal points)
{
    return points * g_percent / 100.0;
}

int storedZoom()
{
    const auto settings = openPlacementSettings();
    const int stored = settings ? readZoom(*settings) : DefaultZoomPercent;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QPoint place = windowPosition(settings ? readPlacement(*settings) : WindowPlacement{}, screens,
                                        mainWindowSize(stored));
    // Probes one pixel inside the window's top-left corner, falling back to the primary screen
    // when no screen holds it.
    const QScreen* screen = QGuiApplication::screenAt(place + QPoint(1, 1));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? fittingZoom(stored, screen->availableGeometry().size()) : DefaultZoomPercent;
}

} // namespace nibnib
