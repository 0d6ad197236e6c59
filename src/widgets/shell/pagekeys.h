#pragma once
// Choosing a page from the keyboard: Alt+1 to Alt+4 choose the pages of the tab control directly.
// Ctrl+Tab and the tab strip's arrows open every page on the way, and opening a quiz or the menu
// shuts the others until it is finished; these keys let a pupil without a mouse reach any open
// page.

class QTabWidget;

namespace nibnib {

void addPageKeys(QTabWidget* tabs);

} // namespace nibnib
