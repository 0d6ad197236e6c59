/*
 * Builds the quiz page, keeping the classroom and the level it shows.
 */
#include "quizpage.h"

#include "app/classroom.h"

namespace nibnib {

QuizPage::QuizPage(Classroom& classroom, QuizLevel level, QWidget* parent)
    : QWidget(parent), m_classroom(classroom), m_level(level)
{
}

} // namespace nibnib
