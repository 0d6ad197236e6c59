#pragma once
// The font the program's texts are drawn in: the platform's own Japanese font.

class QApplication;

namespace nibnib {

// Sets the application font (9 points) to a Japanese font the platform has, 'ＭＳ Ｐゴシック' where
// the platform has it, and makes a widget that asks for 'ＭＳ Ｐゴシック' by name get a Japanese font.
void useJapaneseFont(QApplication& app);

} // namespace nibnib
