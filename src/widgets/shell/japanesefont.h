#pragma once
// The font the program's texts are drawn in: a Japanese font of the platform's, or one the
// program brings.

#include <QString>

class QApplication;

namespace nibnib {

// Sets the application font (9 points) to the program's Japanese font, 'ＭＳ Ｐゴシック' where
// the platform has it, and makes a widget that asks for 'ＭＳ Ｐゴシック' by name get a Japanese font.
void useJapaneseFont(QApplication& app);

// Makes the bold of that font ready, where the program brings its own font and loads the bold
// only when a window first shows bold text (help, About); elsewhere does nothing. Call it before
// the window is made. (The class's records window draws in the system's font, for printing.)
void useJapaneseBoldFont();

} // namespace nibnib
