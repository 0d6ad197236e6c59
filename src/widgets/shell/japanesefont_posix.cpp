#include "widgets/shell/japanesefont.h"

#include "widgets/shell/datafolders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

namespace nibnib {
namespace {

// The program's own cut of Debian's Noto Sans CJK JP (scripts/make-cp932-font.sh): the same
// glyphs for every character CP932 holds, in a file a start reads quickly instead of the
// system's font of all Japanese, Chinese and Korean.
constexpr char16_t RegularFile[] = u"NotoSansCJKjp-CP932-Regular.otf";
constexpr char16_t BoldFile[] = u"NotoSansCJKjp-CP932-Bold.otf";
constexpr char16_t SystemFamily[] = u"Noto Sans CJK JP";

struct OwnFont
{
    QString family; // empty: the system's font is drawn in
    QString boldPath;
    bool boldAdded = false;
};

OwnFont& ownFont()
{
    static OwnFont font;
    return font;
}

} // namespace

void useJapaneseFont(QApplication& app)
{
    // Debian's Japanese font, in the program's own cut where it is found, stands in for the
    // Windows one the design names.
    QString japanese = QString::fromUtf16(SystemFamily);
    for (const QString& folder : programDataFolders()) {
        const QString regular = QDir(folder).filePath(QString::fromUtf16(RegularFile));
        if (!QFileInfo(regular).isFile())
            continue;
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(regular));
        if (families.isEmpty())
            continue;
        japanese = families.first();
        ownFont() = {japanese, QDir(folder).filePath(QString::fromUtf16(BoldFile))};
        break;
    }
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), japanese);
    QFont font(japanese);
    font.setPointSize(9);
    app.setFont(font);
}

void useJapaneseBoldFont()
{
    OwnFont& own = ownFont();
    if (own.family.isEmpty() || own.boldAdded)
        return;
    own.boldAdded = true;
    // Without it, bold text would be the regular glyphs thickened.
    QFontDatabase::addApplicationFont(own.boldPath);
}

} // namespace nibnib
