/*
 * Builds the best-menu page around a reference to the shared classroom.
 */
#include "bestmenupage.h"

#include "app/classroom.h"

namespace nibnib {

BestMenuPage::BestMenuPage(Classroom& classroom, QWidget* parent) : QWidget(parent), m_classroom(classroom) {}

void BestMenuPage::fillDishLists() {}

} // namespace nibnib
