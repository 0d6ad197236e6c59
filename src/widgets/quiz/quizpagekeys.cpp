// The quiz page without a mouse: Tab reaches the foods, then the targets, then the buttons; the
// arrows move among the foods and among the targets; Space or Enter picks the focused food up or
// puts the food in hand on the focused target; Esc puts it back. A screen reader hears each
// picture's name and each answer.
#include "widgets/quiz/quizpage.h"

#include "core/catalogue/foodcatalogue.h"
#include "core/classroom/classroom.h"
#include "widgets/shell/picturekeys.h"
#include "widgets/shell/spokenline.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace nibnib {
namespace {

bool isPressKey(const QKeyEvent& key)
{
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// The name of the food dealt to this slot, also while it is in hand (its slot then shows none).
QString dealtName(const QuizBoard& board, int slot)
{
    const Food* food = FoodCatalogue::at(board.dealtFoods[slot]);
    return food ? food->name.toString() : QString();
}

} // namespace

void QuizPage::buildKeys()
{
    const int targetCount = quizRules(m_level).targetCount;
    QList<QPair<QWidget*, int>> foods;
    for (int slot = 0; slot < BoardSlots; ++slot)
        foods.append({m_foodImages[slot], slot});
    m_foodKeys = new PictureKeys(foods, BoardSlots / 2,
                                 [this](int slot, const QKeyEvent& key) { return foodKey(slot, key); });

    // The targets in the order they stand on the page, left to right.
    QList<QPair<QWidget*, int>> targets;
    for (int target = 0; target < targetCount; ++target)
        targets.append({m_targets[target], target});
    std::sort(targets.begin(), targets.end(),
              [](const auto& a, const auto& b) { return a.first->x() < b.first->x(); });
    m_targetKeys = new PictureKeys(
        targets, targetCount, [this](int target, const QKeyEvent& key) { return targetKey(target, key); });

    for (const auto& [target, index] : targets)
        target->setAccessibleDescription(
            QStringLiteral("分類する場所 %1/%2").arg(targets.indexOf({target, index}) + 1).arg(targetCount));

    QWidget* previous = m_foodImages[BoardSlots - 1];
    const QList<QWidget*> chain = m_targetKeys->widgets() + QList<QWidget*>{m_bestScore, m_retry, m_finish};
    for (QWidget* next : chain) {
        setTabOrder(previous, next);
        previous = next;
    }
}

bool QuizPage::foodKey(int slot, const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Escape)
        return putBackByKey();
    if (!isPressKey(key))
        return false;
    m_classroom.pickUp(m_level, slot);
    // With the food in hand the pupil goes on to the targets.
    if (m_classroom.quiz(m_level).board().heldSlot == slot)
        m_targetKeys->focusAgain();
    return true;
}

bool QuizPage::targetKey(int target, const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Escape)
        return putBackByKey();
    if (!isPressKey(key))
        return false;
    putDownAndTell(target, true);
    return true;
}

bool QuizPage::putBackByKey()
{
    const int slot = m_classroom.quiz(m_level).board().heldSlot;
    if (slot < 0)
        return false;
    m_classroom.putBack(m_level);
    m_foodKeys->focus(slot);
    return true;
}

// Puts the food in hand on the target, as a click or a drop does, and tells a screen reader what
// the answer came to. From the keyboard, the focus goes back to the foods: to the next food left
// on the board, or to the food that came back; with the board cleared, to "もう一度".
void QuizPage::putDownAndTell(int target, bool byKey)
{
    const AnswerOutcome outcome = m_classroom.putDown(m_level, target);
    if (!outcome.taken())
        return;
    QString line = outcome.isRight()
                       ? QStringLiteral("せいかい：%1 は「%2」").arg(outcome.foodName, outcome.chosenCaption)
                       : QStringLiteral("ちがいます：%1 は「%2」ではありません")
                             .arg(outcome.foodName, outcome.chosenCaption);
    if (outcome.allSorted)
        line += QStringLiteral("。ぜんぶ分類できました");
    announce(m_score, line);
    if (!byKey)
        return;
    if (!outcome.isRight()) {
        m_foodKeys->focus(outcome.slot);
        return;
    }
    const QuizBoard& board = m_classroom.quiz(m_level).board();
    for (int i = 1; i <= BoardSlots; ++i) {
        const int next = (outcome.slot + i) % BoardSlots;
        if (board.slotOccupied(next)) {
            m_foodKeys->focus(next);
            return;
        }
    }
    (m_retry->isEnabled() ? m_retry : m_finish)->setFocus(Qt::OtherFocusReason);
}

// Every picture says what it shows; empty slots are passed over by the keyboard.
void QuizPage::describeForReaders(const QuizBoard& board)
{
    for (int slot = 0; slot < BoardSlots; ++slot) {
        QLabel* image = m_foodImages[slot];
        const bool occupied = board.slotOccupied(slot);
        const bool held = board.heldSlot == slot;
        if (held)
            image->setAccessibleName(dealtName(board, slot));
        else if (!occupied)
            image->setAccessibleName(QStringLiteral("あいている場所 %1").arg(slot + 1));
        QString description = QStringLiteral("食べ物 %1/%2").arg(slot + 1).arg(BoardSlots);
        if (held)
            description += QStringLiteral("（持っています）");
        image->setAccessibleDescription(description);
        m_foodKeys->setReachable(slot, occupied || held);
    }
    m_foodKeys->setChosen(board.heldSlot);
}

} // namespace nibnib
