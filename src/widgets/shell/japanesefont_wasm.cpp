#include "widgets/shell/japanesefont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace nibnib {

void useJapaneseFont(QApplication& app)
{
    // A browser page has no fonts of the system for Qt to draw with: the program brings Noto Sans
    // CJK JP cut down to the characters CP932 holds (every name a record file can carry), as a
    // resource (packaging/web/web.cmake). Qt's own DejaVu Sans stays behind it for the rest.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSansJP-CP932.otf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString japanese = families.value(0, QStringLiteral("Noto Sans CJK JP"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), japanese);
    QFont font(japanese);
    font.setPointSize(9);
    app.setFont(font);
}

void useJapaneseBoldFont()
{
    // The page's font has no bold of its own: bold text is its regular glyphs thickened.
}

} // namespace nibnib
