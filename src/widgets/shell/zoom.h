#pragma once
// The size the program's windows are shown at: 100% is the designed size. Every twip and pixel of
// the layout, every font and every picture goes through these helpers, so a page or dialog built
// after the zoom changed is built at the new size.

#include <QFont>
#include <QSize>

namespace nibnib {

int zoomPercent();
// Sets the zoom and the application's font to its designed size times the zoom (the font set
// before the first change is taken as the designed one).
void setZoomPercent(int percent);

// Twips of the designed layout to pixels at the zoom.
int zoomedTwips(int twips);
// A size in pixels of the designed layout at the zoom, and back.
int zoomed(int pixels);
QSize zoomed(QSize pixels);
int unzoomed(int pixels);
// A font's point size of the designed layout at the zoom.
qreal zoomedPoints(qreal points);

// The zoom kept in the user's settings, or the largest smaller one whose window fits on the
// screen the window opens on.
int storedZoom();

} // namespace nibnib
