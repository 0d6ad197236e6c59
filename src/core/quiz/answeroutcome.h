#pragma once
// What one answer came to: the pupil put the food in hand on a target of a quiz board. The
// session decides it once; the classroom adds what became of the run. The quiz page, the line a
// screen reader hears and the answer log all take it as it is and decide nothing again.

#include "core/quiz/quizboard.h"

#include <QString>

namespace nibnib {

struct AnswerOutcome
{
    enum class Result : quint8
    {
        Ignored, // nothing was in hand, or there is no such target: nothing changed
        Right,   // the food belongs there and stays on the target
        Wrong    // it does not: the food goes back to its slot
    };

    Result result = Result::Ignored;
    QuizLevel level = QuizLevel::Novice;
    int slot = -1;         // the slot the food was dealt to
    int food = 0;          // its catalogue position
    QString foodName;      // its name, as its slot showed it
    int chosenTarget = -1; // the target the pupil chose
    int rightTarget = -1;  // the food's own target; -1 for a food no target takes
    QString chosenCaption; // the captions of those two targets (targetCaptions)
    QString rightCaption;
    bool allSorted = false;    // a right answer that sorted the last food: every slot is empty
    bool boardCleared = false; // ... on a clean board: the run grows by one board
    bool boardSpoiled = false; // a wrong answer on a clean board: clearing it no longer counts
    bool newBest = false;      // the run is now the pupil's best (the classroom's part)

    bool taken() const { return result != Result::Ignored; }
    bool isRight() const { return result == Result::Right; }
};

} // namespace nibnib
