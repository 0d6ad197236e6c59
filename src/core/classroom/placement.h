#pragma once
// Where the main window opens, kept in the per-user settings store between runs.

#include "classroom/twips.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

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

// Opens the store: application "にぶにぶ", and the keys live in section "Settings".
std::unique_ptr<QSettings> openPlacementSettings();

// Reads "MainLeft" and "MainTop" (default 1000 twips; text that is no number gives the default).
WindowPlacement readPlacement(QSettings& settings);
// Writes "MainLeft", "MainTop", "MainWidth" and "MainHeight", in this order.
void writePlacement(QSettings& settings, const WindowPlacement& placement);

// The window's top-left corner in pixels. A stored place whose window would not meet any of the
// available screen areas (a projector that is gone, say) falls back to the default place.
QPoint windowPosition(const WindowPlacement& placement, const QList<QRect>& availableScreens);

} // namespace nibnib
