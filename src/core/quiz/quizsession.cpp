#include "quizsession.h"

#include "classroom/seams.h"
#include "catalogue/foodcatalogue.h"

#include <algorithm>
#include <cmath>

namespace nibnib {

namespace {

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
    board.SelectedSlot = -1;
    board.TargetFoods.fill(0);
    board.spent = false;

    const int foods = FoodCatalogue::count();
    random.seedFromClock();
    for (int slot = 0; slot < BoardSlots; ++slot) {
        int position = 0;
        do {
            position = int(std::floor(foods * random.next())) + 1;
            position = std::clamp(position, 1, foods);
        } while (std::find(board.DealtFoods.begin(), board.DealtFoods.begin() + slot, position) !=
                 board.DealtFoods.begin() + slot);
        board.DealtFoods[slot] = qint16(position);
    }
    for (int slot = 0; slot < BoardSlots; ++slot)
        board.SlotNames[slot] = nameOf(board.DealtFoods[slot]);
}

bool QuizSession::pickUp(int slot)
{
    if (slot < 0 || slot >= BoardSlots || !m_board.slotOccupied(slot) || m_board.holdsFood())
        return false;
    m_board.SlotNames[slot].clear();
    m_board.SelectedSlot = qint16(slot);
    m_board.SelectedGroup = qint16(groupOf(m_board.DealtFoods[slot]));
    return true;
}

PutDownResult QuizSession::putDown(int target)
{
    QuizBoard& board = m_board;
    if (!board.holdsFood() || target < 0 || target >= rules().targetCount)
        return PutDownResult::Ignored;
    const int slot = board.SelectedSlot;
    const int position = board.DealtFoods[slot];
    PutDownResult result = PutDownResult::Right;
    if (isRightAnswer(m_level, board.SelectedGroup, target)) {
        board.TargetFoods[target] = position;
        if (!board.spent && board.allSlotsEmpty()) {
            board.spent = true;
            result = PutDownResult::BoardCleared;
        }
    } else {
        board.SlotNames[slot] = nameOf(position);
        board.spent = true; // the board is spoiled: clearing it no longer counts
        result = PutDownResult::Wrong;
    }
    board.SelectedSlot = -1;
    return result;
}

bool QuizSession::putBack()
{
    if (!m_board.holdsFood())
        return false;
    m_board.SlotNames[m_board.SelectedSlot] = nameOf(m_board.DealtFoods[m_board.SelectedSlot]);
    m_board.SelectedSlot = -1;
    return true;
}

} // namespace nibnib
