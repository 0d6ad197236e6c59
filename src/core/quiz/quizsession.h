#pragma once
// One quiz level's board and what the pupil does with it: deal ten foods, pick one up, put it
// down on a target or back where it was.

#include "core/quiz/answeroutcome.h"
#include "core/quiz/quizboard.h"

namespace nibnib {

class RandomSource;

class QuizSession
{
public:
    explicit QuizSession(QuizLevel level) : m_level(level) {}

    QuizLevel level() const { return m_level; }
    const QuizLevelRules& rules() const { return quizRules(m_level); }
    const QuizBoard& board() const { return m_board; }
    bool holdsFood() const { return m_board.holdsFood(); }

    // Ten different foods of the catalogue, drawn with this source; nothing is held or sorted.
    void deal(RandomSource& random);
    // Takes the food of this slot in hand. False when the slot is empty or a food is held.
    bool pickUp(int slot);
    // The food in hand goes onto this target when it belongs there, or back to its slot; a wrong
    // answer spoils the board. Says what the answer came to (newBest is left to the classroom).
    AnswerOutcome putDown(int target);
    // The held food goes back to its slot; nothing else changes. False when nothing is held.
    bool putBack();
    void showScore(const QString& line) { m_board.scoreText = line; }

private:
    QuizLevel m_level;
    QuizBoard m_board;
};

} // namespace nibnib
