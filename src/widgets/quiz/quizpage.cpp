/*
 * Builds one quiz page, advanced or beginner, on top of a Classroom: a score line, then a frame
 * holding the board's food slots, the targets with their coloured squares and captions, and three
 * buttons. The page keeps no quiz state of its own. Each press becomes a Classroom call (pickUp,
 * putBack, deal, finishQuiz, or a put-down through putDownAndTell). Classroom's quizChanged signal
 * for this page's level then calls render, which redraws everything from the board. DragPress
 * watches the slot images, and the page filters the target images' mouse events itself.
 */
#include "widgets/quiz/quizpage.h"

#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classroom/classroom.h"
#include "core/quiz/bestruns.h"
#include "pictures/picturelookup.h"
#include "widgets/quiz/bestrunsdialog.h"
#include "widgets/quiz/quizlayout.h"
#include "widgets/shell/dragpress.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/uiutil.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace nibnib {

QuizPage::QuizPage(Classroom& classroom, QuizLevel level, QWidget* parent)
    : QWidget(parent), m_classroom(classroom), m_level(level)
{
    setObjectName(controlName("Page"));

    m_score = new QLabel(this);
    m_score->setObjectName(controlName("ScoreLabel"));
    m_score->setGeometry(tabPageRect(QuizLayout::ScoreLabel));
    setTextColour(m_score, QuizLayout::ScoreColour);

    m_frame = new QGroupBox(QStringLiteral("食べ物を栄養ごとに分類しましょう"), this);
    m_frame->setObjectName(controlName("EiyoFrame"));
    m_frame->setGeometry(tabPageRect(QuizLayout::Frame));

    // A press on a food picks it up. Released where it was pressed, the food stays held and a
    // click on a target puts it down; dragged, it follows the pointer and is put down on the
    // target it is dropped on, or goes back to its slot when dropped anywhere else.
    DragPress::Handlers drag;
    // Returns true only when this press has just picked up the food in this slot. If a food was
    // already held, or if pickUp left a different slot held, it returns false.
    drag.press = [this](int slot) {
        const bool wasHolding = m_classroom.quiz(m_level).holdsFood();
        m_classroom.pickUp(m_level, slot);
        return !wasHolding && m_classroom.quiz(m_level).board().heldSlot == slot;
    };
    drag.picture = [this](int slot, QSize size) {
        return foodPicture(m_classroom.quiz(m_level).board().dealtFoods[slot], size, devicePixelRatioF());
    };
    // The slot is ignored here. A drop over a target puts the food down there, and a drop anywhere
    // else, where targetAt gives -1, sends it back.
    drag.drop = [this](int, QPoint global) {
        const int target = targetAt(global);
        if (target >= 0)
            putDownAndTell(target, false);
        else
            m_classroom.putBack(m_level);
    };
    m_drag =
        new DragPress(this, QSize(zoomedTwips(QuizLayout::SlotWidth), zoomedTwips(QuizLayout::SlotHeight)),
                      std::move(drag));
    m_drag->picture()->setObjectName(controlName("DragPicture"));

    // The order matters: render, called below, reads m_foodImages, m_targets and m_retry, so all
    // of them must exist first.
    buildBoard();
    buildTargets();
    buildButtons();
    buildKeys();

    // Both levels share one Classroom, so a change to the other level's quiz leaves this page
    // untouched.
    connect(&m_classroom, &Classroom::quizChanged, this, [this](QuizLevel changed) {
        if (changed == m_level)
            render();
    });
    render();
}

// The beginner page's controls carry "Novice" in their names.
QString QuizPage::controlName(const char* role) const
{
    // For example, "Page" becomes "NibnibQuizPage" on the advanced page and "NibnibNoviceQuizPage"
    // on the beginner page.
    return (m_level == QuizLevel::Advanced ? QStringLiteral("NibnibQuiz")
                                           : QStringLiteral("NibnibNoviceQuiz")) +
           QLatin1String(role);
}

QString QuizPage::controlName(const char* role, int index) const
{
    // For example, ("FoodImage", 3) gives "NibnibQuizFoodImage(3)" on the advanced page.
    return controlName(role) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void QuizPage::buildBoard()
{
    for (int slot = 0; slot < BoardSlots; ++slot) {
        const int left = QuizLayout::SlotLefts[slot];
        const int top = QuizLayout::SlotTops[slot];
        auto* image = new QLabel(m_frame);
        image->setObjectName(controlName("FoodImage", slot));
        image->setGeometry(twipsRect({left, top, QuizLayout::SlotWidth, QuizLayout::SlotHeight}));
        image->setAlignment(Qt::AlignCenter);
        // DragPress reports presses on this image together with its slot index.
        m_drag->watch(image, slot);
        m_foodImages[slot] = image;

        auto* name = new QLabel(m_frame);
        name->setObjectName(controlName("FoodLabel", slot));
        // The name is wider than its picture and centred under it. For slot 0 that means left 750
        // - (1335 - 1215) / 2 = 690 and top 480 + 1200 = 1680.
        name->setGeometry(twipsRect({left - (QuizLayout::SlotNameWidth - QuizLayout::SlotWidth) / 2,
                                     top + QuizLayout::SlotNameBelow, QuizLayout::SlotNameWidth,
                                     QuizLayout::SlotNameHeight}));
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_foodLabels[slot] = name;
    }
}

void QuizPage::buildTargets()
{
    const QuizLevelRules& rules = quizRules(m_level);
    const bool advanced = m_level == QuizLevel::Advanced;
    // targetCount from the level's rules sets how many entries of the position arrays are used:
    // six for the advanced page, three for the beginner page.
    for (int target = 0; target < rules.targetCount; ++target) {
        const int left =
            advanced ? QuizLayout::AdvancedTargetLefts[target] : QuizLayout::NoviceTargetLefts[target];
        const int firstGroup = firstGroupOfTarget(m_level, target);
        // The kind of food the target's first group belongs to picks the beginner caption's colour
        // below.
        const int kind = classOfGroup(firstGroup);
        const Rgb squareColour =
            advanced ? nutrientGroup(firstGroup)->colour : QuizLayout::NoviceSquareColours[target];
        const QString& caption = targetCaptions(m_level).at(target);

        auto* square = new FilledShape(rgbColour(squareColour), QColor(0x40, 0x40, 0x40), m_frame);
        square->setObjectName(controlName("Shape", target));
        // The square is (1575 - 1335) / 2 = 120 twips larger than the target on each side, and its
        // top of 4200 sits 120 twips above the target's top of 4320.
        const int margin = (QuizLayout::SquareSize - QuizLayout::TargetSize) / 2;
        square->setGeometry(twipsRect(
            {left - margin, QuizLayout::SquareTop, QuizLayout::SquareSize, QuizLayout::SquareSize}));

        auto* image = new QLabel(m_frame);
        image->setObjectName(controlName("EiyoImage", target));
        image->setGeometry(
            twipsRect({left, QuizLayout::TargetTop, QuizLayout::TargetSize, QuizLayout::TargetSize}));
        image->setAlignment(Qt::AlignCenter);
        image->setAccessibleName(caption);
        image->setToolTip(caption);
        // Mouse events on the target images reach eventFilter, which turns a left click into a
        // put-down.
        image->installEventFilter(this);
        m_targets[target] = image;

        auto* label = new QLabel(caption, m_frame);
        label->setObjectName(controlName("EiyoLabel", target));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        if (advanced) {
            // A long caption goes on two lines, broken before its bracket where that fits.
            int width = QuizLayout::AdvancedCaptionWidth;
            // A bracket in first position (index 0), or no bracket at all, leaves the full
            // 1800-twip width.
            const qsizetype bracket = caption.indexOf(QStringLiteral("（"));
            if (bracket > 0) {
                const QFontMetrics metrics(label->font());
                // The label is made as wide as the longer of the two halves plus 4 pixels,
                // converted to unzoomed twips. It is never wider than 1800, and it stays centred
                // under the target.
                const int lines = std::max(metrics.horizontalAdvance(caption.left(bracket)),
                                           metrics.horizontalAdvance(caption.mid(bracket))) +
                                  4;
                width = std::min(width, pixelsToTwips(unzoomed(lines)));
            }
            label->setGeometry(
                twipsRect({left + QuizLayout::TargetSize / 2 - width / 2, QuizLayout::AdvancedCaptionTop,
                           width, QuizLayout::AdvancedCaptionHeight}));
        } else {
            const int width = QuizLayout::NoviceCaptionWidth;
            label->setGeometry(twipsRect({left + QuizLayout::TargetSize / 2 - width / 2,
                                          QuizLayout::NoviceCaptionTop, width, QuizLayout::HeadingHeight}));
            setTextColour(label, QuizLayout::ClassColours[kind]);
        }
        // The square lies behind its target.
        square->lower();
    }
    if (!advanced)
        return;
    // Headings of the three kinds of food over their pairs of targets.
    for (int kind = 0; kind < ClassCount; ++kind) {
        // The headings reuse the beginner captions, one per kind. Their object names continue the
        // target captions' numbering; with six targets they are EiyoLabel(6) to EiyoLabel(8).
        auto* heading = new QLabel(targetCaptions(QuizLevel::Novice).at(kind), m_frame);
        heading->setObjectName(controlName("EiyoLabel", rules.targetCount + kind));
        heading->setGeometry(twipsRect(QuizLayout::AdvancedHeadings[kind]));
        heading->setAlignment(Qt::AlignCenter);
        setTextColour(heading, QuizLayout::ClassColours[kind]);
    }
}

void QuizPage::buildButtons()
{
    auto makeButton = [this](int index, const char* role, const QString& text) {
        auto* button = new QPushButton(text, m_frame);
        button->setObjectName(controlName(role));
        button->setGeometry(twipsRect({QuizLayout::ButtonLefts[index], QuizLayout::ButtonTop,
                                       QuizLayout::ButtonWidth, QuizLayout::ButtonHeight}));
        // With autoDefault off, Enter on the page presses none of these buttons.
        button->setAutoDefault(false);
        return button;
    };
    m_bestScore = makeButton(0, "BestScoreCommand", QStringLiteral("最高点の確認"));
    m_retry = makeButton(1, "RetryCommand", QStringLiteral("もう一度"));
    m_finish = makeButton(2, "FinCommand", QStringLiteral("栄養クイズ終了"));
    connect(m_bestScore, &QPushButton::clicked, this, &QuizPage::showBestRuns);
    // Dealing again is only possible once the board is spent, since render enables this button
    // from board.spent.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_classroom.deal(m_level); });
    connect(m_finish, &QPushButton::clicked, this, [this] { m_classroom.finishQuiz(m_level); });
}

void QuizPage::render()
{
    const QuizBoard& board = m_classroom.quiz(m_level).board();
    // Every slot is the same size, so the first slot's size is used for all of their pictures.
    const QSize slotSize = m_foodImages[0]->size();
    for (int slot = 0; slot < BoardSlots; ++slot) {
        const QString& name = board.slotNames[slot];
        m_foodLabels[slot]->setText(name);
        // An empty name marks an empty slot: its picture is cleared rather than drawn.
        if (name.isEmpty())
            m_foodImages[slot]->clear();
        else
            m_foodImages[slot]->setPixmap(foodPicture(board.dealtFoods[slot], slotSize, devicePixelRatioF()));
        m_foodImages[slot]->setAccessibleName(name);
        m_foodImages[slot]->setToolTip(name);
    }
    for (int target = 0; target < quizRules(m_level).targetCount; ++target) {
        const int position = board.targetFoods[target];
        // Position 0 means that nothing has been put on this target yet.
        if (position == 0)
            m_targets[target]->clear();
        else
            m_targets[target]->setPixmap(
                foodPicture(position, m_targets[target]->size(), devicePixelRatioF()));
    }
    m_retry->setEnabled(board.spent);
    m_score->setText(board.scoreText);
    // While a food is held the pointer asks where it goes.
    if (board.holdsFood())
        m_frame->setCursor(Qt::WhatsThisCursor);
    else
        m_frame->unsetCursor();
    describeForReaders(board);
}

void QuizPage::showBestRuns()
{
    // The best runs are read afresh from the two files each time the dialog opens. open() does not
    // block, and the dialog deletes itself once it is closed.
    auto* dialog =
        new BestRunsDialog(readBestRuns(m_classroom.menuFilePath(), m_classroom.streakFilePath()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool QuizPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the target images are handled here; events for any other watched object go to the base
    // class.
    for (int target = 0; target < quizRules(m_level).targetCount; ++target) {
        if (watched == m_targets[target])
            return targetImageEvent(target, event);
    }
    return QWidget::eventFilter(watched, event);
}

// A click on a target puts the held food there.
bool QuizPage::targetImageEvent(int target, QEvent* event)
{
    switch (event->type()) {
    // Left presses and double clicks are swallowed, so only the release acts. Other mouse buttons
    // pass through.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A release outside the image, after the pointer has moved off it, is still swallowed but
        // puts nothing down.
        if (m_targets[target]->rect().contains(mouse->position().toPoint()))
            putDownAndTell(target, false);
        return true;
    }
    default:
        return false;
    }
}

int QuizPage::targetAt(const QPoint& globalPos) const
{
    for (int target = 0; target < quizRules(m_level).targetCount; ++target) {
        // Returns the first target whose own rectangle contains the point once it is mapped into
        // that target's coordinates; the result is -1 when none does.
        if (m_targets[target]->rect().contains(m_targets[target]->mapFromGlobal(globalPos)))
            return target;
    }
    return -1;
}

} // namespace nibnib
