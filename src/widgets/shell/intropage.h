#pragma once
// Page 0 "はじめに": the six group boxes with 18 foods, and the sign-in controls.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace nibnib {

class Classroom;

class IntroPage : public QWidget
{
    Q_OBJECT

public:
    explicit IntroPage(Classroom& classroom, QWidget* parent = nullptr);

    // Puts the 18 foods' pictures and names into their slots (the main window's load).
    void fillFoods();

    // Shows the name list and the name box's text as the classroom holds them: for a page built
    // again at another size.
    void showClassroom();

private:
    void showNameList();

    Classroom& m_classroom;
    QComboBox* m_nameCombo = nullptr;
    QPushButton* m_signIn = nullptr;
    QLabel* m_recordsNote = nullptr;
};

} // namespace nibnib
