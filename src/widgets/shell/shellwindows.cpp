#include "widgets/shell/shellwindows.h"

#include "core/base/version.h"
#include "pictures/picturelookup.h"
#include "widgets/shell/japanesefont.h"
#include "widgets/shell/uiutil.h"

#include <algorithm>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace nibnib {
namespace {

// The splash's and the About box's texts.
constexpr char16_t ApplicationTitle[] = u"にぶにぶ";
constexpr char16_t SplashPlatform[] = u"Windows95,98";
constexpr char16_t SplashVersionPrefix[] = u"Version ";
constexpr char16_t AboutCaption[] = u"ﾊﾞｰｼﾞｮﾝ情報 Nibnib";
constexpr char16_t AboutVersionPrefix[] = u"ﾊﾞｰｼﾞｮﾝ ";
constexpr char16_t AboutDescription[] = u"小学校の家庭科の授業に使ってください。";

// A label grows to its text (keeping its top left corner) so nothing is cut off.
void fitToText(QLabel* label)
{
    const QSize hint = label->sizeHint();
    label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect where(QPoint(), window->size());
        where.moveCenter(screen->availableGeometry().center());
        window->move(where.topLeft());
    }
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(zoomedTwips(6750), zoomedTwips(4380));
    setAutoFillBackground(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setGeometry(twipsRect({45, -15, 6660, 4350}));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);

    // The splash picture; without it the program's icon, and without that an empty place.
    auto* image = addLabel(frame, QStringLiteral("NibnibSplashImage"), QString(), {360, 480, 2175, 2655});
    image->setAlignment(Qt::AlignCenter);
    QPixmap picture =
        sharpPicture(QStringLiteral(":/pictures/splash.png"), image->size(), image->devicePixelRatioF());
    if (picture.isNull())
        picture = sharpPicture(QStringLiteral(":/pictures/icon.png"), QSize(image->width(), image->width()),
                               image->devicePixelRatioF());
    image->setPixmap(picture);

    // The labels are in 'ＭＳ Ｐゴシック': the application font, which is that font where the
    // platform has it and the font standing in for it elsewhere. Taken as the application font
    // rather than asked for by name, the smallest label shares its glyphs with the main window.
    // Regular weight throughout: the splash shows while the program loads, and a second (bold)
    // face of the large Japanese font would only make that take longer.
    QFont font = QApplication::font();
    auto* product = addLabel(frame, QStringLiteral("lblProductName"), QString::fromUtf16(ApplicationTitle),
                             {2880, 720, 2940, 960});
    QFont big = font;
    big.setPointSizeF(zoomedPoints(26));
    product->setFont(big);
    auto* platform = addLabel(frame, QStringLiteral("lblPlatform"), QString::fromUtf16(SplashPlatform),
                              {3600, 1800, 2055, 315});
    QFont medium = font;
    medium.setPointSizeF(zoomedPoints(12));
    platform->setFont(medium);
    auto* version = addLabel(frame, QStringLiteral("lblVersion"),
                             QString::fromUtf16(SplashVersionPrefix) + versionText(), {4680, 2520, 915, 240});
    QFont small = font;
    small.setPointSizeF(zoomedPoints(9));
    version->setFont(small);
    for (QLabel* label : {product, platform, version})
        fitToText(label);

    centreOnScreen(this);
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    useJapaneseBoldFont(); // the title
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf16(AboutCaption));
    setModal(true);
    setFixedSize(zoomedTwips(5850), zoomedTwips(2655));

    // The icon keeps its place; 300 twips would make it 20 pixels, too small to see, so it is
    // shown at 32 (at the zoom).
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setGeometry(QRect(QPoint(zoomedTwips(240), zoomedTwips(240)), zoomed(QSize(32, 32))));
    QPixmap picture =
        sharpPicture(QStringLiteral(":/pictures/icon.png"), icon->size(), icon->devicePixelRatioF());
    if (picture.isNull())
        picture = QApplication::windowIcon().pixmap(icon->size());
    icon->setPixmap(picture);

    auto* title = addLabel(this, QStringLiteral("lblTitle"), QString::fromUtf16(ApplicationTitle),
                           {1050, 240, 4092, 480});
    QFont titleFont = title->font();
    titleFont.setPointSizeF(zoomedPoints(14));
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* version = addLabel(this, QStringLiteral("lblVersion"),
                             QString::fromUtf16(AboutVersionPrefix) + versionText(), {1050, 780, 4092, 225});
    auto* description = addLabel(this, QStringLiteral("lblDescription"), QString::fromUtf16(AboutDescription),
                                 {1050, 1125, 4095, 570});
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* label : {title, version})
        fitToText(label);

    // Two lines, white under grey, drawn as an etched rule between the texts and the button.
    const int left = zoomedTwips(240);
    const int right = width() - left;
    const std::pair<int, QColor> lines[] = {{1920, Qt::white}, {2040, QColor(0x80, 0x80, 0x80)}};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(indexedName("Line1", i));
        line->setGeometry(left, zoomedTwips(lines[i].first), right - left, 1);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, lines[i].second);
        line->setPalette(palette);
        line->setAutoFillBackground(true);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsRect({4245, 2160, 1467, 345}));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Esc is the box's cancel key: QDialog closes on it by itself.
}

} // namespace nibnib
