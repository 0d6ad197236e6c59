#pragma once
// The program in a browser page (the browser build only): the page is its screen, without the
// desktop's window frames, settings of a window's place, or a current folder.

#include <QString>

namespace nibnib {

class Classroom;
class MainWindow;

// The class's records: the folder records/ beside the page on its web server (the page's address
// without its query, its last part replaced).
QString pageRecordsFolder();

// The largest of the zoom sizes at which the main window fits the page; the designed size where
// none does.
int pageZoom();

// Shows the main window in the page: no frame, in the middle, at the zoom that fits, again when
// the page changes size. When the page is hidden (another tab or program comes in front; a
// tablet may end a hidden page without warning) the answers not yet written are written. When the
// program ends (its last window closed), the page says so.
void showInPage(MainWindow& window, Classroom& classroom);

} // namespace nibnib
