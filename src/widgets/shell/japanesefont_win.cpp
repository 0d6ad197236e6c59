#include "widgets/shell/japanesefont.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace nibnib {

void useJapaneseFont(QApplication& app)
{
    // Windows in Japanese has 'ＭＳ Ｐゴシック' (also under its English name); where it is missing
    // the UI fonts of later Windows versions come next.
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("Meiryo UI"), QStringLiteral("Yu Gothic UI")});
    font.setPointSize(9);
    app.setFont(font);
}

void useJapaneseBoldFont()
{
    // Windows' Japanese fonts come with their bold.
}

} // namespace nibnib
