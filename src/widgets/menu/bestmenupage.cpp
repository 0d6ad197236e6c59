#include "widgets/menu/bestmenupage.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/classroom/classroom.h"
#include "core/menu/menuscoring.h"
#include "pictures/picturelookup.h"
#include "widgets/menu/hintdialog.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/lazypictureicon.h"
#include "widgets/shell/uiutil.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace nibnib {
namespace {

// Positions in twips: the frame on its page, everything else inside the frame.
constexpr TwipRect FrameRect{120, 480, 11535, 7215};
constexpr std::array<TwipRect, 3> MenuLabelRects{
    {{1440, 360, 615, 375}, {5400, 360, 615, 375}, {9000, 360, 1215, 375}}};
constexpr std::array<int, 3> ComboLefts{480, 4200, 8040};
constexpr int ComboTop = 600, ComboWidth = 3135, ComboHeight = 315;
constexpr TwipRect NoteRect{360, 4560, 7575, 375};
constexpr TwipRect ScoreRect{8040, 4560, 3375, 375};
constexpr TwipRect ShapeRect{240, 5040, 8535, 1815};
constexpr std::array<int, 5> ImageLefts{480, 2160, 3840, 5520, 7200};
constexpr int ImageTop = 5280, ImageSize = 1335;
constexpr std::array<int, 5> LabelLefts{600, 2280, 3960, 5640, 7320};
constexpr int LabelTop = 6960, LabelWidth = 1455, LabelHeight = 375;
constexpr TwipRect OKRect{9360, 5040, 1695, 375};
constexpr TwipRect HintLabelRect{9240, 5520, 1935, 375};
constexpr TwipRect RetryRect{9360, 6120, 1695, 375};
constexpr TwipRect FinRect{9360, 6600, 1695, 375};

constexpr QSize DishIconSize{64, 64};

const char* const NoteText =
    "選んだ料理を取り消したい場合は、下のテーブルの料理をマウスの左ボタンでクリックしてください。"
    "右ボタンをクリックすると、料理の栄養がわかります。";

// A wrapped label grows to hold all of its lines: first downwards as far as `maxBottom`, then
// upwards, keeping its width.
void fitWrapped(QLabel* label, int maxBottom)
{
    label->setWordWrap(true);
    QRect rect = label->geometry();
    const int needed = label->heightForWidth(rect.width());
    if (needed <= rect.height())
        return;
    const int bottom = std::min(rect.top() + needed, std::max(maxBottom, rect.bottom() + 1));
    rect.setBottom(bottom - 1);
    rect.setTop(std::min(rect.top(), bottom - needed));
    label->setGeometry(rect);
}

// Drops a combo box's list down below it, as a list, instead of opening it over the box around
// the chosen item (what some styles do).
class DropDownListStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

MousePressButton::MousePressButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void MousePressButton::mousePressEvent(QMouseEvent* event)
{
    // The left button also shows the button going down; the others have no look of their own.
    if (event->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(event);
    else
        event->accept();
    Q_EMIT mousePressed(event->button());
}

void MousePressButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Enter do not press this button.
    event->ignore();
}

BestMenuPage::BestMenuPage(Classroom& classroom, QWidget* parent) : QWidget(parent), m_classroom(classroom)
{
    setObjectName(QStringLiteral("NibnibBestMenuPage"));

    auto* frame = new QGroupBox(QStringLiteral("最高の献立をつくりましょう"), this);
    frame->setObjectName(QStringLiteral("NibnibBestFrame"));
    frame->setGeometry(tabPageRect(FrameRect));

    // The table is drawn first so that the pictures stand on it.
    auto* shape = new FilledShape(QColor(0xff, 0xf8, 0xe8), QColor(0x8b, 0x5a, 0x2b), frame, 2, 6);
    shape->setObjectName(QStringLiteral("NibnibBestShape"));
    shape->setGeometry(twipsRect(ShapeRect));

    auto* dropDownStyle = new DropDownListStyle;
    dropDownStyle->setParent(this);
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(frame);
        combo->setObjectName(indexedName("NibnibBestImageCombo", i));
        combo->setGeometry(
            twipsRect({ComboLefts[i], ComboTop, ComboWidth, ComboHeight}).adjusted(0, 0, 0, zoomed(4)));

        // Each heading stands just above its list, its text wholly clear of it.
        QLabel* heading = addLabel(frame, indexedName("NibnibBestMenuLabel", i),
                                   DishCatalogue::heading(i).toString(), MenuLabelRects[i]);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        const QSize headingSize = heading->sizeHint();
        heading->setGeometry(heading->x(), combo->y() - headingSize.height() - 1,
                             std::max(heading->width(), headingSize.width()), headingSize.height());
        combo->setAccessibleName(DishCatalogue::heading(i).toString());
        combo->setIconSize(zoomed(QSize(20, 20)));
        // The open list drops down over the empty space below, five dishes high.
        combo->setStyle(dropDownStyle);
        combo->setMaxVisibleItems(5);
        // The open list shows each dish's picture at full size.
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->view()->setIconSize(zoomed(DishIconSize));
        // Turning the mouse wheel over a closed list would put dish after dish on the table.
        combo->installEventFilter(this);
        heading->setBuddy(combo);
        m_combos[i] = combo;
        // Every choice the pupil makes places a dish, also the same dish chosen again.
        connect(combo, &QComboBox::activated, this,
                [this, i](int index) { m_classroom.addDish(i, index + 1); });
    }

    auto* note =
        addLabel(frame, QStringLiteral("NibnibBestNoteLabel"), QString::fromUtf8(NoteText), NoteRect);
    fitWrapped(note, zoomedTwips(ShapeRect.top) - 2);

    m_score = addLabel(frame, QStringLiteral("NibnibBestScoreLabel"), emptyScoreText(), ScoreRect);

    for (int k = 0; k < MenuSlots; ++k) {
        auto* image = new QLabel(frame);
        image->setObjectName(indexedName("NibnibBestImage", k));
        image->setGeometry(twipsRect({ImageLefts[k], ImageTop, ImageSize, ImageSize}));
        image->setScaledContents(true);
        image->installEventFilter(this);
        m_images[k] = image;

        auto* caption = addLabel(frame, indexedName("NibnibBestLabel", k), QString(),
                                 {LabelLefts[k], LabelTop, LabelWidth, LabelHeight});
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_captions[k] = caption;
    }

    auto* ok = new MousePressButton(QStringLiteral("献立出来上がり"), frame);
    ok->setObjectName(QStringLiteral("NibnibBestOKCommand"));
    ok->setGeometry(twipsRect(OKRect));
    // A right press shows the hint first, then scores like any other press once the hint is closed.
    connect(ok, &MousePressButton::mousePressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            connect(showHint(), &QDialog::finished, this, [this] { m_classroom.scoreMenu(); });
        else
            m_classroom.scoreMenu();
    });

    auto* hint =
        addLabel(frame, QStringLiteral("NibnibBestHintLabel"),
                 QStringLiteral("（右ボタンでクリックすると　ヒントが表示されます）"), HintLabelRect);
    // The hint stands centred under the button and may use the width between the table and the
    // frame's edge, and the room above "もう一度".
    const int hintLeft = zoomedTwips(ShapeRect.left + ShapeRect.width) + zoomed(6);
    hint->setGeometry(hintLeft, hint->y(), frame->width() - hintLeft - zoomed(6), hint->height());
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fitWrapped(hint, zoomedTwips(RetryRect.top) - 2);

    auto* retry = new QPushButton(QStringLiteral("もう一度"), frame);
    retry->setObjectName(QStringLiteral("NibnibBestRetryCommand"));
    retry->setGeometry(twipsRect(RetryRect));
    connect(retry, &QPushButton::clicked, &m_classroom, &Classroom::clearMenu);

    auto* fin = new QPushButton(QStringLiteral("ベストメニュー終了"), frame);
    fin->setObjectName(QStringLiteral("NibnibBestFinCommand"));
    fin->setGeometry(twipsRect(FinRect));
    connect(fin, &QPushButton::clicked, &m_classroom, &Classroom::finishMenu);

    buildSlotKeys();
    connect(&m_classroom, &Classroom::bestMenuChanged, this, &BestMenuPage::showBestMenu);
    showBestMenu();
}

void BestMenuPage::fillDishLists()
{
    for (int i = 0; i < int(m_combos.size()); ++i) {
        QComboBox* combo = m_combos[i];
        const QSignalBlocker blocker(combo);
        // The pictures are read when a list first shows them, not at start-up.
        for (int p = 1; p <= DishCatalogue::count(i); ++p)
            combo->addItem(lazyPictureIcon(DishCatalogue::picturePath(i, p)),
                           DishCatalogue::at(i, p)->name.toString());
        // No dish shows as chosen until the pupil chooses one.
        combo->setCurrentIndex(-1);
    }
}

bool BestMenuPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched))
        return true;
    if (event->type() == QEvent::KeyPress) {
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            return dishListKey(combo, *static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < MenuSlots; ++k) {
            if (watched != m_images[k])
                continue;
            // A right press tells the dish's nutrients; any other press takes the dish off the table.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
                m_classroom.removeDish(k);
            else
                showNutrientsOf(k);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BestMenuPage::showBestMenu()
{
    const BestMenuTable& table = m_classroom.menu().table();
    for (int k = 0; k < MenuSlots; ++k) {
        const BestMenuSlot& slot = table.slots[k];
        if (slot.isFree()) {
            m_images[k]->clear();
            m_images[k]->setAccessibleName(QStringLiteral("あいている場所 %1").arg(k + 1));
        } else {
            m_images[k]->setPixmap(
                dishPicture(slot.list, slot.position, zoomed(DishPictureSize), devicePixelRatioF()));
            m_images[k]->setAccessibleName(slot.caption);
        }
        m_images[k]->setToolTip(slot.caption);
        m_captions[k]->setText(slot.caption);
    }
    m_score->setText(table.scoreText);
}

void BestMenuPage::showNutrientMessage(const NutrientMessage& message)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, message.title, displayLines(message.text),
                                QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("NibnibNutrientMessage"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QDialog* BestMenuPage::showHint()
{
    auto* hint = new HintDialog(m_classroom.menuHint(), window());
    hint->setAttribute(Qt::WA_DeleteOnClose);
    hint->open();
    return hint;
}

} // namespace nibnib
