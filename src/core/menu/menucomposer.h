#pragma once
// The pupil's best menu being composed: five places for dishes, the dishes' nutrients, the hint
// and the score.

#include "core/menu/bestmenutable.h"
#include "core/menu/menuscoring.h"

#include <optional>
#include <QString>

namespace nibnib {

// What the program shows about one dish: its name as the title, and the groups it holds.
struct NutrientMessage
{
    QString title;
    QString text;
};

class MenuComposer
{
public:
    const BestMenuTable& table() const { return m_table; }

    // The dish at this 1-based place of a dish list goes into the first free place of the
    // table. False when the table is full or there is no such dish.
    bool addDish(int list, int position);
    // Takes the dish out of its place. False when the place is free or there is no such place.
    bool removeDish(int slot);
    // The nutrient message of the dish in this place; nothing for a free place.
    std::optional<NutrientMessage> nutrientsOf(int slot) const;
    // How many of the table's dishes hold each nutrient group, as the hint shows them.
    GroupCounts hintCounts() const;
    // Scores the table and shows the score under it; returns the score's tens (0 to 10).
    int score();
    // An empty table with the score line before any scoring.
    void clear();
    // The places are emptied; the score line stays.
    void emptyPlaces() { m_table.clearSlots(); }
    // A pupil's stored menu goes back on the table; a dish no list holds leaves its place free.
    void restore(const std::array<QString, MenuSlots>& dishes);

private:
    BestMenuTable m_table;
};

} // namespace nibnib
