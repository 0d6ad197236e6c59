/*
 * Finds the quiz pages' controls in the live main window by object name: the level's prefix, the
 * role and, for control arrays, "(index)". signedInRoad writes new record files, starts the window
 * with the fixture board dealt, and then signs in.
 */
#include "tests/support/quizroad.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace nibnib::test {

QString quizPrefix(QuizLevel level)
{
    return level == QuizLevel::Advanced ? QStringLiteral("NibnibQuiz") : QStringLiteral("NibnibNoviceQuiz");
}

QTabWidget* QuizRoad::tabs() const
{
    return WindowProbe::tabs(*app->window);
}

QLabel* QuizRoad::food(QuizLevel level, int slot) const
{
    return control<QLabel>(level, "FoodImage", slot);
}

QLabel* QuizRoad::foodName(QuizLevel level, int slot) const
{
    return control<QLabel>(level, "FoodLabel", slot);
}

QLabel* QuizRoad::target(QuizLevel level, int k) const
{
    return control<QLabel>(level, "EiyoImage", k);
}

QString QuizRoad::score(QuizLevel level) const
{
    return control<QLabel>(level, "ScoreLabel")->text();
}

QGroupBox* QuizRoad::frame(QuizLevel level) const
{
    return control<QGroupBox>(level, "EiyoFrame");
}

std::unique_ptr<QuizRoad> signedInRoad(const QString& name)
{
    auto road = std::make_unique<QuizRoad>();
    writeNewRecordFiles(road->folder.path());
    // The record files are written first, so the classroom started on this folder finds them.
    road->app = startApp(road->folder.path(), true, dealing(Board));
    signInThroughWindow(*road->app, name);
    return road;
}

} // namespace nibnib::test
