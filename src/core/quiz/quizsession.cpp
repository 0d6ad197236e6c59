/*
 * Carries out a pupil's moves on one board. deal fills the ten slots with different catalogue
 * positions. pickUp empties a slot and records the held slot and its group. putDown or putBack
 * then lets go of the food. putDown judges the answer by the level's rules and reports it in an
 * AnswerOutcome, and the board's spent flag keeps a board from being credited twice.
 */
#include "core/quiz/quizsession.h"

#include "core/base/seams.h"
#include "core/catalogue/foodcatalogue.h"

#include <algorithm>
#include <cmath>

namespace nibnib {

namespace {

// Returns group 0 for a position where the catalogue has no food; isRightAnswer refuses group 0,
// so such a food is always a wrong answer.
int groupOf(int position)
{
    const Food* food = FoodCatalogue::at(position);
    return food ? food->group : 0;
}

QString nameOf(int position)
{
    const Food* food = FoodCatalogue::at(position);
    return food ? food->name.toString() : QString();
}

} // namespace

void QuizSession::deal(RandomSource& random)
{
    QuizBoard& board = m_board;
    board.heldSlot = -1;
    board.targetFoods.fill(0);
    board.spent = false;

    const int foods = FoodCatalogue::count();
    random.seedFromClock();
    for (int slot = 0; slot < BoardSlots; ++slot) {
        int position = 0;
        // The draw repeats until the position is not among the earlier slots, so the catalogue
        // must hold at least BoardSlots foods.
        do {
            // Scales the draw onto positions 1 to foods, and the clamp keeps out-of-range draws
            // inside. For example, with 40 foods a draw of 0.999 gives 39 + 1 = 40.
            position = int(std::floor(foods * random.next())) + 1;
            position = std::clamp(position, 1, foods);
        } while (std::find(board.dealtFoods.begin(), board.dealtFoods.begin() + slot, position) !=
                 board.dealtFoods.begin() + slot);
        board.dealtFoods[slot] = qint16(position);
    }
    for (int slot = 0; slot < BoardSlots; ++slot)
        board.slotNames[slot] = nameOf(board.dealtFoods[slot]);
}

bool QuizSession::pickUp(int slot)
{
    if (slot < 0 || slot >= BoardSlots || !m_board.slotOccupied(slot) || m_board.holdsFood())
        return false;
    m_board.slotNames[slot].clear();
    m_board.heldSlot = qint16(slot);
    m_board.heldGroup = qint16(groupOf(m_board.dealtFoods[slot]));
    return true;
}

AnswerOutcome QuizSession::putDown(int target)
{
    QuizBoard& board = m_board;
    AnswerOutcome outcome;
    outcome.level = m_level;
    outcome.chosenTarget = target;
    // With nothing held, or a target out of range, the outcome keeps its default result and the
    // board stays as it was.
    if (!board.holdsFood() || target < 0 || target >= rules().targetCount)
        return outcome;
    const int slot = board.heldSlot;
    const int position = board.dealtFoods[slot];
    const QStringList& captions = targetCaptions(m_level);
    outcome.slot = slot;
    outcome.food = position;
    outcome.foodName = nameOf(position);
    outcome.rightTarget = rightTargetOf(m_level, board.heldGroup);
    outcome.chosenCaption = captions.at(target);
    if (outcome.rightTarget >= 0)
        outcome.rightCaption = captions.at(outcome.rightTarget);
    if (isRightAnswer(m_level, board.heldGroup, target)) {
        outcome.result = AnswerOutcome::Result::Right;
        board.targetFoods[target] = position;
        outcome.allSorted = board.allSlotsEmpty();
        // Only the first full clear of a board that is not yet spent counts; likewise boardSpoiled
        // is reported only for the first wrong answer.
        outcome.boardCleared = outcome.allSorted && !board.spent;
        if (outcome.boardCleared)
            board.spent = true;
    } else {
        outcome.result = AnswerOutcome::Result::Wrong;
        board.slotNames[slot] = outcome.foodName;
        outcome.boardSpoiled = !board.spent;
        board.spent = true; // clearing the board no longer counts
    }
    board.heldSlot = -1;
    return outcome;
}

bool QuizSession::putBack()
{
    if (!m_board.holdsFood())
        return false;
    m_board.slotNames[m_board.heldSlot] = nameOf(m_board.dealtFoods[m_board.heldSlot]);
    m_board.heldSlot = -1;
    return true;
}

} // namespace nibnib
