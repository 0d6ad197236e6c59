#pragma once
// One quiz level's board and what the pupil does with it: deal ten foods, pick one up, put it
// down on a target or back where it was.

#include "quiz/quizboard.h"

namespace nibnib {

class RandomSource;

// What putting a held food down did.
enum class PutDownResult
{
    Ignored,     // nothing was held, or no such target
    Right,       // the food belongs there
    Wrong,       // it does not: the food goes back and the board is spoiled
    BoardCleared // the last food of a clean board sorted right
};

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
    PutDownResult putDown(int target);
    // The held food goes back to its slot; nothing else changes. False when nothing is held.
    bool putBack();
    void showScore(const QString& line) { m_board.ScoreText = line; }

private:
    QuizLevel m_level;
    QuizBoard m_board;
};

} // namespace nibnib
