// The desktop program's side of the browser's classroom road (class_run.py): one pupil's record
// written by the desktop build into a folder on this computer, through the classroom verbs the
// desktop's pages call, for the test to compare the bytes the browser wrote with.
//
//   web_menu_row_driver <folder> <name> <boards> <list>-<position>...
//     makes the record files the folder lacks (as OK in the data folder dialog does), signs the
//     pupil in, clears this many beginner boards without a mistake and, when dishes are given,
//     puts them (list 0 to 2, position from 1) on the best-menu table in this order and scores
//     the menu
//
// Exit code 0 when done; 2 when a board was not cleared or a dish not placed; 3 on a notice (also
// one about the records); 64 on wrong arguments.
#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/classroom/classroom.h"

#include <cstdio>
#include <QCoreApplication>
#include <QStringList>

using namespace nibnib;

namespace {

// A board cleared as a pupil who knows every food clears it: each food onto its own target.
bool clearBoard(Classroom& classroom)
{
    const QuizLevel level = QuizLevel::Novice;
    classroom.deal(level);
    bool cleared = false;
    for (int slot = 0; slot < BoardSlots; ++slot) {
        classroom.pickUp(level, slot);
        const QuizBoard& board = classroom.quiz(level).board();
        const Food* food = FoodCatalogue::at(board.dealtFoods[slot]);
        if (board.heldSlot != slot || !food)
            return false;
        const AnswerOutcome outcome = classroom.putDown(level, rightTargetOf(level, food->group));
        if (!outcome.isRight())
            return false;
        cleared = outcome.boardCleared;
    }
    return cleared;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int boards = args.size() > 3 ? args.at(3).toInt(&ok) : 0;
    if (!ok || boards < 0)
        return 64;
    QList<QPair<int, int>> dishes;
    for (const QString& arg : args.mid(4)) {
        const QStringList parts = arg.split(QLatin1Char('-'));
        bool listOk = false;
        bool positionOk = false;
        const int list = parts.value(0).toInt(&listOk);
        const int position = parts.value(1).toInt(&positionOk);
        if (parts.size() != 2 || !listOk || !positionOk || !DishCatalogue::at(list, position))
            return 64;
        dishes.append({list, position});
    }
    if (dishes.size() > MenuSlots)
        return 64;

    Classroom classroom;
    bool noticed = false;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom, [&](Notice n) {
        std::fprintf(stderr, "notice %d\n", int(n));
        noticed = true;
    });
    classroom.start(args.at(1));
    classroom.ensureRecordFiles();
    classroom.signIn(args.at(2));
    if (classroom.pupilRow() < 1 || noticed)
        return 3;
    for (int i = 0; i < boards; ++i) {
        if (!clearBoard(classroom)) {
            std::fprintf(stderr, "board %d was not cleared\n", i + 1);
            return 2;
        }
    }
    for (int k = 0; k < dishes.size(); ++k) {
        classroom.addDish(dishes[k].first, dishes[k].second);
        if (classroom.menu().table().slots[k].caption !=
            DishCatalogue::at(dishes[k].first, dishes[k].second)->name) {
            std::fprintf(stderr, "dish %d was not placed\n", k + 1);
            return 2;
        }
    }
    if (!dishes.isEmpty())
        classroom.scoreMenu();
    return noticed ? 3 : 0;
}
