// Composing, scoring and clearing the best menu.
#include "app/classroom.h"
#include "catalogue/nutrientgroups.h"
#include "menu/menuscoring.h"

namespace nibnib {

// A dish picked from a list goes into the first free slot. The view is told only when putDish
// reports that it took the dish.
void Classroom::NibnibBestImageCombo_Click(int list, int position)
{
    BestMenuTable& table = m_state.BestMenu;
    const int slot = table.firstFreeSlot();
    if (slot < 0)
        return; // a full table ignores the choice
    if (table.putDish(slot, list, position))
        Q_EMIT bestMenuChanged();
}

void Classroom::NibnibBestImage_MouseDown(int slot, Qt::MouseButton button)
{
    if (slot < 0 || slot >= MenuSlots)
        return;
    BestMenuSlot& s = m_state.BestMenu.slots[slot];
    if (s.isFree())
        return;
    // A right click shows the dish's nutrient groups and leaves the slot as it is; any other
    // button empties the slot.
    if (button == Qt::RightButton) {
        // Copies: the view's modal box may run events that change the table.
        const QString title = s.caption;
        const QString text = nutrientMessageText(s.caption, s.groups);
        Q_EMIT nutrientMessageRequested(title, text);
        return;
    }
    s.clear();
    Q_EMIT bestMenuChanged();
}

void Classroom::NibnibBestOKCommand_MouseDown(Qt::MouseButton button)
{
    // The score text is always set. A right click also copies each group's count, for groups 1 to
    // GroupCount, for the hint. The five captions go into columns 2 to 6 of the current pupil's
    // row. The file is saved only for a row from 1 to MaxPupilRow, with menuScored set so that the
    // save writes this program's menu columns.
    const MenuScore score = scoreMenu(m_state.BestMenu);
    if (button == Qt::RightButton) {
        for (int g = 1; g <= GroupCount; ++g)
            m_state.MenuGroupCounts[g] = score.counts[g];
        Q_EMIT hintRequested();
    }
    m_state.BestMenu.scoreText = scoreText(score.total);
    const int row = m_state.CurrentPlayerRow;
    if (row >= 1 && row <= MaxPupilRow) {
        for (int k = 0; k < MenuSlots; ++k)
            m_state.MenuRecords[row][k + 2] = m_state.BestMenu.slots[k].caption;
        m_records.menuScored = true;
        SaveMenuRecords();
    }
    Q_EMIT bestMenuChanged();
}

void Classroom::NibnibBestRetryCommand_Click()
{
    // Retry empties all five slots and shows the empty score text.
    m_state.BestMenu.clearSlots();
    m_state.BestMenu.scoreText = emptyScoreText();
    Q_EMIT bestMenuChanged();
}

void Classroom::NibnibBestFinCommand_Click()
{
    m_pages.finish({PageIntro, PageNoviceQuiz, PageQuiz});
    Q_EMIT pagesChanged();
}

} // namespace nibnib
