// The menu table from the keyboard: Tab reaches the five slots after the dish lists, the arrows
// move along them, Delete or Backspace takes the focused dish off the table, and the context-menu
// key or Shift+F10 tells its nutrients, as the right button does.
#include "widgets/menu/bestmenupage.h"

#include "core/classroom/classroom.h"
#include "core/menu/menucomposer.h"
#include "widgets/shell/picturekeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace nibnib {

void BestMenuPage::buildSlotKeys()
{
    QList<QPair<QWidget*, int>> slots;
    for (int k = 0; k < MenuSlots; ++k) {
        slots.append({m_images[k], k});
        m_images[k]->setAccessibleDescription(QStringLiteral("献立の場所 %1/%2").arg(k + 1).arg(MenuSlots));
    }
    m_slotKeys = new PictureKeys(slots, MenuSlots,
                                 [this](int slot, const QKeyEvent& key) { return slotKey(slot, key); });
}

bool BestMenuPage::slotKey(int slot, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
        m_classroom.removeDish(slot);
        return true;
    }
    if ((key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        showNutrientsOf(slot);
        return true;
    }
    return false;
}

// On a closed dish list the arrows and typed letters would put dish after dish on the table, as
// the wheel would; they open the list instead, where the arrows move and Enter chooses.
bool BestMenuPage::dishListKey(QComboBox* combo, const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        break;
    default:
        if (key.text().isEmpty() || !key.text().at(0).isPrint() || key.key() == Qt::Key_Space)
            return false;
    }
    combo->showPopup();
    return true;
}

void BestMenuPage::showNutrientsOf(int slot)
{
    if (const std::optional<NutrientMessage> message = m_classroom.nutrientsOf(slot))
        showNutrientMessage(*message);
}

} // namespace nibnib
