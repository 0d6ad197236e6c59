/*
 * Reads and writes the main window's place and zoom in the per-user settings store, under group
 * "Settings", as numbers stored as text. Reading falls back to the defaults when a key is missing
 * or is not a number, and a zoom that is not in ZoomPercents also gives the default. fittingZoom
 * and keptOnScreen fit the zoom and the window's corner to a given screen area. windowPosition
 * turns the stored twips into pixels and returns the default place when the window would meet no
 * screen.
 */
#include "placement.h"

#include <algorithm>
#include <memory>
#include <QSettings>

namespace nibnib {
namespace {

const QString Section = QStringLiteral("Settings");

int readTwips(QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    // The value is read as text, trimmed, then parsed. A missing key yields the fallback's own
    // text. For example, " 1200 " gives 1200, and "abc" gives the fallback.
    const int value = settings.value(key, QString::number(fallback)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QPoint toPixels(int leftTwips, int topTwips)
{
    return {twipsToPixels(leftTwips), twipsToPixels(topTwips)};
}

} // namespace

std::unique_ptr<QSettings> openPlacementSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Nibnib"), QStringLiteral("にぶにぶ"));
}

WindowPlacement readPlacement(QSettings& settings)
{
    settings.beginGroup(Section);
    WindowPlacement placement;
    placement.leftTwips = readTwips(settings, QStringLiteral("MainLeft"), DefaultPlaceTwips);
    placement.topTwips = readTwips(settings, QStringLiteral("MainTop"), DefaultPlaceTwips);
    settings.endGroup();
    return placement;
}

void writePlacement(QSettings& settings, const WindowPlacement& placement)
{
    settings.beginGroup(Section);
    settings.setValue(QStringLiteral("MainLeft"), QString::number(placement.leftTwips));
    settings.setValue(QStringLiteral("MainTop"), QString::number(placement.topTwips));
    settings.setValue(QStringLiteral("MainWidth"), QString::number(placement.widthTwips));
    settings.setValue(QStringLiteral("MainHeight"), QString::number(placement.heightTwips));
    settings.endGroup();
    // sync writes the values out now rather than at some later point.
    settings.sync();
}

bool zoomFits(int percent, const QSize& available)
{
    // The default zoom is accepted even when its window is larger than the screen, and a percent
    // that is not listed is never accepted.
    if (percent == DefaultZoomPercent)
        return true;
    if (std::find(ZoomPercents.begin(), ZoomPercents.end(), percent) == ZoomPercents.end())
        return false;
    const QSize window = mainWindowSize(percent);
    return window.width() <= available.width() && window.height() <= available.height();
}

int fittingZoom(int wanted, const QSize& available)
{
    // Takes the last percent in ZoomPercents order that is at most the wanted one and fits the
    // screen; when none fits, the default is kept.
    int best = DefaultZoomPercent;
    for (const int percent : ZoomPercents) {
        if (percent <= wanted && zoomFits(percent, available))
            best = percent;
    }
    return best;
}

int readZoom(QSettings& settings)
{
    settings.beginGroup(Section);
    const int percent = readTwips(settings, QStringLiteral("Zoom"), DefaultZoomPercent);
    settings.endGroup();
    const bool known = std::find(ZoomPercents.begin(), ZoomPercents.end(), percent) != ZoomPercents.end();
    return known ? percent : DefaultZoomPercent;
}

void writeZoom(QSettings& settings, int percent)
{
    settings.beginGroup(Section);
    settings.setValue(QStringLiteral("Zoom"), QString::number(percent));
    settings.endGroup();
    settings.sync();
}

QPoint keptOnScreen(const QRect& window, const QRect& available)
{
    QPoint place = window.topLeft();
    // Each axis is clamped only when the window fits on that axis. right() and bottom() are
    // inclusive, hence the +1. For example, with an area from 0 to 1919 and a window 800 wide at x
    // 1500, x becomes 1920 − 800 = 1120.
    if (window.width() <= available.width())
        place.setX(std::clamp(place.x(), available.left(), available.right() + 1 - window.width()));
    if (window.height() <= available.height())
        place.setY(std::clamp(place.y(), available.top(), available.bottom() + 1 - window.height()));
    return place;
}

QPoint windowPosition(const WindowPlacement& placement, const QList<QRect>& availableScreens,
                      QSize windowSize)
{
    const QPoint stored = toPixels(placement.leftTwips, placement.topTwips);
    const QRect window(stored, windowSize);
    for (const QRect& screen : availableScreens) {
        // Any overlap with a screen keeps the stored place, even when most of the window lies off
        // that screen.
        if (screen.intersects(window))
            return stored;
    }
    return toPixels(DefaultPlaceTwips, DefaultPlaceTwips);
}

} // namespace nibnib
