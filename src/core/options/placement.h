#pragma once
// Where the main window opens, kept in the per-user settings store between runs.

#include "core/base/twips.h"

#include <array>
#include <memory>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QSettings;

namespace nibnib {

inline constexpr int MainWidthTwips = 11910;
inline constexpr int MainHeightTwips = 8520;
inline constexpr int DefaultPlaceTwips = 1000;
inline constexpr QSize MainWindowSize{twipsToPixels(MainWidthTwips), twipsToPixels(MainHeightTwips)};

struct WindowPlacement
{
    int leftTwips = DefaultPlaceTwips;
    int topTwips = DefaultPlaceTwips;
    int widthTwips = MainWidthTwips;
    int heightTwips = MainHeightTwips;
};

// The sizes the main window can be shown at, in percent of its designed size.
inline constexpr std::array<int, 4> ZoomPercents{100, 125, 150, 200};
inline constexpr int DefaultZoomPercent = 100;

// Twips to pixels with the window shown at `percent`; at 100% the same as twipsToPixels.
inline constexpr int zoomedTwipsToPixels(int twips, int percent)
{
    return twips * percent / (TwipsPerPixel * 100);
}
// The whole main window, title bar and border included, at `percent`.
inline constexpr QSize mainWindowSize(int percent)
{
    return {zoomedTwipsToPixels(MainWidthTwips, percent), zoomedTwipsToPixels(MainHeightTwips, percent)};
}

// Whether the main window at `percent` fits in a screen's available area. The designed size
// always counts as fitting: it is what the window falls back to.
bool zoomFits(int percent, const QSize& available);
// `wanted` when it is one of the sizes and fits; else the largest smaller size that fits.
int fittingZoom(int wanted, const QSize& available);

// Opens the store: application "にぶにぶ", and the keys live in section "Settings". Nothing when
// the store's file is something that cannot be read without waiting or failing (a named pipe, a
// folder, a file that may not be read): the window then opens at the default place and size,
// and nothing is kept.
std::unique_ptr<QSettings> openPlacementSettings();

// Reads "MainLeft" and "MainTop" (default 1000 twips; text that is no number gives the default).
WindowPlacement readPlacement(QSettings& settings);
// Writes "MainLeft", "MainTop", "MainWidth" and "MainHeight", in this order.
void writePlacement(QSettings& settings, const WindowPlacement& placement);

// Reads "Zoom", the size the window was last shown at, in percent (100 when it is not one of the
// sizes). Writes it.
int readZoom(QSettings& settings);
void writeZoom(QSettings& settings, int percent);

// The window's top-left corner in pixels, for a window of `windowSize`. A stored place whose window
// would not meet any of the available screen areas (a projector that is gone, say) falls back to
// the default place; one that reaches over a screen's edge is moved wholly onto the screen that
// holds most of it (see keptOnScreen).
QPoint windowPosition(const WindowPlacement& placement, const QList<QRect>& availableScreens,
                      QSize windowSize = MainWindowSize);

// Where a window goes so that it lies inside the available area of its screen: moved as little as
// needed. A side longer than the screen starts at the screen's left or top edge.
QPoint keptOnScreen(const QRect& window, const QRect& available);

} // namespace nibnib
