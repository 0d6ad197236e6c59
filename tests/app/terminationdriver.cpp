// The program as its main runs it (start-up, the system's signals to end it, the event loop),
// with a pupil who signs in and gives six answers once the window is up. Prints
// "answered <answers not yet in the log>" then, and waits to be ended.
//
// Run in a data folder with the record files; the first answer spoils the board (it goes into
// the log at once), the other five wait in memory for the next board or the close.
#include "core/catalogue/foodcatalogue.h"
#include "core/classlog/answerlog.h"
#include "core/classroom/classroom.h"
#include "widgets/shell/startup.h"

#include <cstdio>
#include <QApplication>

using namespace nibnib;

namespace {

// A target of the level that is not the food's own.
int wrongTarget(QuizLevel level, int food)
{
    const int group = FoodCatalogue::at(food)->group;
    int target = 0;
    while (isRightAnswer(level, group, target))
        ++target;
    return target;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    return runProgram([](Program& program) {
        Classroom& classroom = *program.classroom;
        classroom.signIn(QStringLiteral("花子"));
        const QuizLevel level = QuizLevel::Novice;
        for (int slot = 0; slot < 6; ++slot) {
            const int food = classroom.quiz(level).board().dealtFoods[std::size_t(slot)];
            classroom.pickUp(level, slot);
            classroom.putDown(level, wrongTarget(level, food));
        }
        std::printf("answered %d\n", int(classroom.pendingAnswers().pendingCount()));
        std::fflush(stdout);
    });
}
