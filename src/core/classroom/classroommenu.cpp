// Composing, scoring and clearing the best menu.
#include "core/classroom/classroom.h"
#include "core/records/classrecords.h"

namespace nibnib {

// The saved menu record holds exactly one dish per menu slot, so scoreMenu can copy slot k into
// dishes[k] for every k.
static_assert(MenuSlots == PupilRecord::Dishes);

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
    // The table is scored first; then each slot's caption is copied, and a free slot gives an
    // empty caption. told shows any notice from the save, and the view is told of the change
    // whether or not the save was stored.
    m_menu.score();
    std::array<QString, PupilRecord::Dishes> dishes;
    for (int k = 0; k < MenuSlots; ++k)
        dishes[k] = m_menu.table().slots[k].caption;
    told(m_records->saveMenu(dishes));
    Q_EMIT bestMenuChanged();
}

void Classroom::clearMenu()
{
    m_menu.clear();
    Q_EMIT bestMenuChanged();
}

void Classroom::finishMenu()
{
    // Finishing the menu enables the introduction and both quizzes again and makes the
    // introduction current.
    m_pages.finish({PageIntro, PageNoviceQuiz, PageQuiz});
    Q_EMIT pagesChanged();
}

} // namespace nibnib
