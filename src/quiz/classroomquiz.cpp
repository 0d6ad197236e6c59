// Dealing boards, answers, runs and scoreboards.
#include "app/classroom.h"

namespace nibnib {

void Classroom::UpdateQuizScoreboard() { updateScoreboard(QuizLevel::Advanced); }
void Classroom::UpdateNoviceQuizScoreboard() { updateScoreboard(QuizLevel::Novice); }
void Classroom::updateScoreboard(QuizLevel) {}
void Classroom::deal(QuizLevel) {}
void Classroom::pickUp(QuizLevel, int) {}
void Classroom::putDown(QuizLevel, int) {}
void Classroom::returnHeldFood(QuizLevel) {}
void Classroom::finishQuiz(QuizLevel) {}

} // namespace nibnib
