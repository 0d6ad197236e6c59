#include "widgets/shell/japanesefont.h"

#include <QApplication>
#include <QFont>

namespace nibnib {

void useJapaneseFont(QApplication& app)
{
    // Debian's Japanese font stands in for the Windows one the design names.
    const QString japanese = QStringLiteral("Noto Sans CJK JP");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), japanese);
    QFont font(japanese);
    font.setPointSize(9);
    app.setFont(font);
}

} // namespace nibnib
