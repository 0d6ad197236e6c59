#pragma once
// The application's style as the platform gives it, with one change for a quick start: the
// standard icons of a menu bar's and a tool bar's overflow buttons are read when first drawn.
// Qt reads its standard icons from files whose format it guesses, and guessing loads every image
// format plugin Qt has (SVG, JPEG, GIF, ICO) into the program; a menu bar asks for its overflow
// icon when it is made, and ours never overflows.

class QApplication;

namespace nibnib {

void useStartupStyle(QApplication& app);

} // namespace nibnib
