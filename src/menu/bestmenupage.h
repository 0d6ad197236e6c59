#pragma once
// The best-menu page.

#include <QWidget>

namespace nibnib {

class Classroom;

class BestMenuPage : public QWidget
{
    Q_OBJECT
public:
    explicit BestMenuPage(Classroom& classroom, QWidget* parent = nullptr);
    // Fills the three dish lists; the main window's load calls it once.
    void fillDishLists();

private:
    Classroom& m_classroom;
};

} // namespace nibnib
