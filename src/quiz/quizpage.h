#pragma once
// A quiz page; one class serves both levels.

#include "quiz/quizboard.h"

#include <QWidget>

namespace nibnib {

class Classroom;

class QuizPage : public QWidget
{
    Q_OBJECT
public:
    QuizPage(Classroom& classroom, QuizLevel level, QWidget* parent = nullptr);

private:
    Classroom& m_classroom;
    QuizLevel m_level;
};

} // namespace nibnib
