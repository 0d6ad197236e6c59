#include "placement.h"

#include <QSettings>
#include <memory>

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
    settings.sync();
}

QPoint windowPosition(const WindowPlacement& placement, const QList<QRect>& availableScreens)
{
    const QPoint stored = toPixels(placement.leftTwips, placement.topTwips);
    const QRect window(stored, MainWindowSize);
    for (const QRect& screen : availableScreens) {
        if (screen.intersects(window))
            return stored;
    }
    return toPixels(DefaultPlaceTwips, DefaultPlaceTwips);
}

} // namespace nibnib
