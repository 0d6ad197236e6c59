/*
 * Keeps the pupil's menu in one BestMenuTable: dishes go in and out of its places, and the scoring
 * functions read the table to give nutrient messages, hint counts and the score. Only score() and
 * clear() write the table's score line.
 */
#include "core/menu/menucomposer.h"

namespace nibnib {

bool MenuComposer::addDish(int list, int position)
{
    // A negative slot means the table is full; the short-circuit then skips putDish, which can
    // also refuse the dish.
    const int slot = m_table.firstFreeSlot();
    return slot >= 0 && m_table.putDish(slot, list, position);
}

bool MenuComposer::removeDish(int slot)
{
    if (slot < 0 || slot >= MenuSlots || m_table.slots[slot].isFree())
        return false;
    m_table.slots[slot].clear();
    return true;
}

std::optional<NutrientMessage> MenuComposer::nutrientsOf(int slot) const
{
    if (slot < 0 || slot >= MenuSlots || m_table.slots[slot].isFree())
        return std::nullopt;
    const BestMenuSlot& s = m_table.slots[slot];
    return NutrientMessage{s.caption, nutrientMessageText(s.caption, s.groups)};
}

GroupCounts MenuComposer::hintCounts() const
{
    return scoreMenu(m_table).counts;
}

int MenuComposer::score()
{
    const int total = scoreMenu(m_table).total;
    m_table.scoreText = scoreText(total);
    return total;
}

void MenuComposer::clear()
{
    m_table.clearSlots();
    m_table.scoreText = emptyScoreText();
}

void MenuComposer::restore(const std::array<QString, MenuSlots>& dishes)
{
    for (int slot = 0; slot < MenuSlots; ++slot)
        m_table.putDish(slot, dishes[slot]);
}

} // namespace nibnib
