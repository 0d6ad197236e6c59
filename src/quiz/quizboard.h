#pragma once
// One quiz board: ten dealt foods and what the pupil has done with them. Both levels use it.

#include <QString>
#include <QtGlobal>
#include <array>

namespace nibnib {

enum class QuizLevel { Novice, Advanced };

inline constexpr int BoardSlots = 10;

struct QuizBoard
{
    std::array<qint16, 11> DealtFoods{};   // catalogue positions for slots 0 to 9
    qint16 SelectedSlot = -1;              // slot of the held food, -1 when none
    qint16 SelectedGroup = 0;              // group digit of the held food
    std::array<QString, BoardSlots> SlotNames; // name under each slot; empty marks a free slot
    std::array<int, 6> TargetFoods{};      // food last sorted onto each target, 0 for none
    bool RetryEnabled = false;             // "もう一度": false while the board is clean
    bool QuestionPointer = false;          // the frame shows the arrow with a question mark
    QString ScoreText;                     // the scoreboard line of the page
};

} // namespace nibnib
