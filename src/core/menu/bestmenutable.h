#pragma once
// The best-menu table: five slots, each free or holding one dish, and the score line under it.

#include <array>
#include <QString>
#include <QStringView>

namespace nibnib {

inline constexpr int MenuSlots = 5;

struct BestMenuSlot
{
    QString caption; // dish name; empty marks a free slot
    QString groups;  // the dish's group digits
    int list = -1;   // where the dish's picture is: list and 1-based position
    int position = 0;

    bool isFree() const { return caption.isEmpty(); }
    void clear() { *this = BestMenuSlot(); }
};

struct BestMenuTable
{
    std::array<BestMenuSlot, MenuSlots> slots;
    QString scoreText;

    // The first free slot from the left, -1 when all five hold a dish.
    int firstFreeSlot() const;
    void clearSlots();
    // Puts the dish at this place of its list into the slot, whatever the slot held. False (and
    // the slot untouched) when there is no such dish or no such slot.
    bool putDish(int slot, int list, int position);
    // The same for a dish given by name, as a pupil's stored menu names it (lists 0, 1, 2 are
    // tried in this order). A name no list holds leaves the slot free and gives false.
    bool putDish(int slot, QStringView name);
};

} // namespace nibnib
