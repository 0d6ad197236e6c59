// Composing, scoring and clearing the best menu.
#include "classroom/classroom.h"

namespace nibnib {

void Classroom::addDish(int list, int position)
{
    if (m_menu.addDish(list, position))
        Q_EMIT bestMenuChanged();
}

void Classroom::removeDish(int slot)
{
    if (m_menu.removeDish(slot))
        Q_EMIT bestMenuChanged();
}

void Classroom::scoreMenu()
{
    m_menu.score();
    // The menu is written only when the current row lies between 1 and MaxPupilRow. Slot k goes to
    // column k + 2, so the columns before that are left alone. The view is told of the change even
    // when no row is written.
    const int row = m_state.CurrentPlayerRow;
    if (row >= 1 && row <= MaxPupilRow) {
        for (int k = 0; k < MenuSlots; ++k)
            m_state.MenuRecords[row][k + 2] = m_menu.table().slots[k].caption;
        // menuScored is set before saveRecords so that the save sees it.
        m_records.menuScored = true;
        saveRecords();
    }
    Q_EMIT bestMenuChanged();
}

void Classroom::clearMenu()
{
    m_menu.clear();
    Q_EMIT bestMenuChanged();
}

void Classroom::finishMenu()
{
    m_pages.finish({PageIntro, PageNoviceQuiz, PageQuiz});
    Q_EMIT pagesChanged();
}

} // namespace nibnib
