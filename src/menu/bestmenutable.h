#pragma once
// The best-menu table: five slots, each free or holding one dish.

#include <QString>
#include <array>

namespace nibnib {

inline constexpr int MenuSlots = 5;

struct BestMenuSlot
{
    QString caption; // dish name; empty marks a free slot
    QString groups;  // the dish's group digits
    int list = -1;   // where the dish's picture is: list and 1-based position
    int position = 0;
};

struct BestMenuTable
{
    std::array<BestMenuSlot, MenuSlots> slots;
    QString scoreText;
};

} // namespace nibnib
