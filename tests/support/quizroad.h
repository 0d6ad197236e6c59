#pragma once
// A pupil signed in through the real main window, for the tests of the quiz pages: a folder of
// its own whose record files hold their first lines only, the board of quizfixtures.h dealt on
// every deal, and the pages' controls found by level and role.

#include "tests/support/quizfixtures.h"
#include "tests/support/testsupport.h"

#include <memory>
#include <QString>
#include <QTemporaryDir>

class QGroupBox;
class QLabel;
class QTabWidget;

namespace nibnib::test {

// How the quiz pages' object names begin: "NibnibQuiz" (advanced) or "NibnibNoviceQuiz".
QString quizPrefix(QuizLevel level);

struct QuizRoad
{
    QTemporaryDir folder;
    std::unique_ptr<App> app;

    QWidget* window() const { return app->window.get(); }
    Classroom& classroom() const { return *app->classroom; }
    const QuizBoard& board(QuizLevel level) const { return app->classroom->quiz(level).board(); }
    QTabWidget* tabs() const;
    // The level's control of this role ("ScoreLabel"), or element of a control array
    // ("FoodImage", slot).
    template <typename T = QWidget> T* control(QuizLevel level, const char* role) const
    {
        return find<T>(window(), quizPrefix(level) + QLatin1String(role));
    }
    template <typename T = QWidget> T* control(QuizLevel level, const char* role, int index) const
    {
        return find<T>(window(), quizPrefix(level) + QLatin1String(role) + QLatin1Char('(') +
                                     QString::number(index) + QLatin1Char(')'));
    }
    QLabel* food(QuizLevel level, int slot) const;
    QLabel* foodName(QuizLevel level, int slot) const;
    QLabel* target(QuizLevel level, int k) const;
    QString score(QuizLevel level) const;
    QGroupBox* frame(QuizLevel level) const;
};

// The pupil of this name signs in, in a new folder whose record files hold their first lines only.
std::unique_ptr<QuizRoad> signedInRoad(const QString& name = QStringLiteral("花子"));

} // namespace nibnib::test
