/*
 * Fills and empties the five best-menu slots. A dish is looked up in DishCatalogue by list and
 * position, or by name, which leads to a list and position. The dish's name and group text are
 * then copied into the slot along with where its picture is.
 */
#include "core/menu/bestmenutable.h"

#include "core/catalogue/dishcatalogue.h"

namespace nibnib {

int BestMenuTable::firstFreeSlot() const
{
    for (int k = 0; k < MenuSlots; ++k) {
        if (slots[k].isFree())
            return k;
    }
    return -1;
}

void BestMenuTable::clearSlots()
{
    for (BestMenuSlot& slot : slots)
        slot.clear();
}

bool BestMenuTable::putDish(int slot, int list, int position)
{
    const Dish* dish = DishCatalogue::at(list, position);
    if (!dish || slot < 0 || slot >= MenuSlots)
        return false;
    BestMenuSlot& s = slots[slot];
    s.caption = dish->name.toString();
    s.groups = dish->groups.toString();
    s.list = list;
    s.position = position;
    return true;
}

bool BestMenuTable::putDish(int slot, QStringView name)
{
    if (slot < 0 || slot >= MenuSlots)
        return false;
    // An empty name skips the lookup. Unlike the lookup by place, a name that is not found clears
    // the slot before returning false.
    const DishRef ref = name.isEmpty() ? DishRef() : DishCatalogue::find(name);
    if (!ref.found()) {
        slots[slot].clear();
        return false;
    }
    return putDish(slot, ref.list, ref.position);
}

} // namespace nibnib
