#include "core/options/placement.h"

#include <algorithm>
#include <memory>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace nibnib {
namespace {

const QString Section = QStringLiteral("Settings");

int readTwips(QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int value = settings.value(key, QString::number(fallback)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QPoint toPixels(int leftTwips, int topTwips)
{
    return {twipsToPixels(leftTwips), twipsToPixels(topTwips)};
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
// Whether Qt may open this path of the store: nothing is there, or a regular file that can be
// read. Opening a named pipe for reading waits for a writer that never comes; a device or a
// folder is no settings file either.
bool safeToOpen(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.isReadable());
}
#endif

} // namespace

std::unique_ptr<QSettings> openPlacementSettings()
{
    const QString organisation = QStringLiteral("Nibnib");
    const QString application = QStringLiteral("にぶにぶ");
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    // The store is a text file here: the file Qt's own store for this application uses, opened
    // only when what is at its path (and at the path of the lock Qt takes to write it) is a file.
    // The organisation-wide and system-wide files Qt would also read are not read.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1Char('/') + organisation + QLatin1Char('/') + application +
                         QStringLiteral(".conf");
    if (!safeToOpen(path) || !safeToOpen(path + QStringLiteral(".lock")))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                       application);
#endif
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
    settings.sync();
}

bool zoomFits(int percent, const QSize& available)
{
    if (percent == DefaultZoomPercent)
        return true;
    if (std::find(ZoomPercents.begin(), ZoomPercents.end(), percent) == ZoomPercents.end())
        return false;
    const QSize window = mainWindowSize(percent);
    return window.width() <= available.width() && window.height() <= available.height();
}

int fittingZoom(int wanted, const QSize& available)
{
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
    // A side longer than the screen starts at the screen's edge: the title bar, the menu and the
    // sign-in row come first.
    if (window.width() <= available.width())
        place.setX(std::clamp(place.x(), available.left(), available.right() + 1 - window.width()));
    else
        place.setX(available.left());
    if (window.height() <= available.height())
        place.setY(std::clamp(place.y(), available.top(), available.bottom() + 1 - window.height()));
    else
        place.setY(available.top());
    return place;
}

QPoint windowPosition(const WindowPlacement& placement, const QList<QRect>& availableScreens,
                      QSize windowSize)
{
    const QPoint stored = toPixels(placement.leftTwips, placement.topTwips);
    const QRect window(stored, windowSize);
    // The screen that holds most of the window keeps it, moved wholly onto it: a place where only
    // a sliver showed, or where the sign-in row was below the screen's edge, is of no use to a
    // class.
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    for (const QRect& screen : availableScreens) {
        const QRect shared = screen.intersected(window);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (best)
        return keptOnScreen(window, *best);
    const QPoint fallback = toPixels(DefaultPlaceTwips, DefaultPlaceTwips);
    if (availableScreens.isEmpty())
        return fallback;
    return keptOnScreen(QRect(fallback, windowSize), availableScreens.first());
}

} // namespace nibnib
