#pragma once
// One quiz board: ten dealt foods and what the pupil has done with them. Both levels use it; what
// differs between the levels is data (QuizLevelRules), not code.

#include <array>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace nibnib {

enum class QuizLevel : quint8
{
    Novice,
    Advanced
};

inline constexpr int BoardSlots = 10;
inline constexpr int MaxTargets = 6;

struct QuizBoard
{
    std::array<qint16, 11> dealtFoods{};       // catalogue positions for slots 0 to 9
    qint16 heldSlot = -1;                      // slot of the food in hand, -1 when none
    qint16 heldGroup = 0;                      // nutrient group of the food in hand
    std::array<QString, BoardSlots> slotNames; // name under each slot; empty marks a free slot
    std::array<int, MaxTargets> targetFoods{}; // food last sorted onto each target, 0 for none
    bool spent = false; // cleared, or spoiled by a wrong answer: clearing it adds nothing to the run
    QString scoreText;  // the scoreboard line of the page

    bool holdsFood() const { return heldSlot != -1; }
    bool slotOccupied(int slot) const { return !slotNames[slot].isEmpty(); }
    bool allSlotsEmpty() const
    {
        for (const QString& name : slotNames) {
            if (!name.isEmpty())
                return false;
        }
        return true;
    }
};

// What makes a level: how many targets it has, which groups each target takes, which page it is
// and which pages its finish button opens again.
struct QuizLevelRules
{
    int targetCount;     // six nutrient groups, or three kinds of food
    int groupsPerTarget; // target k takes groups k * n + 1 to k * n + n
    int page;            // its page of the tab control
    std::array<int, 3> pagesOnFinish;
};

inline constexpr QuizLevelRules AdvancedRules{6, 1, 2, {0, 1, 3}};
inline constexpr QuizLevelRules NoviceRules{3, 2, 1, {0, 2, 3}};

inline constexpr const QuizLevelRules& quizRules(QuizLevel level)
{
    return level == QuizLevel::Advanced ? AdvancedRules : NoviceRules;
}

// The first nutrient group a target of the level stands for: target k of the advanced level is
// group k + 1; of the beginner level, the kind of food whose groups are 2k + 1 and 2k + 2.
inline constexpr int firstGroupOfTarget(QuizLevel level, int target)
{
    return target * quizRules(level).groupsPerTarget + 1;
}

// A food of this group belongs on this target of the level.
inline constexpr bool isRightAnswer(QuizLevel level, int group, int target)
{
    const QuizLevelRules& rules = quizRules(level);
    return group >= 1 && target >= 0 && target < rules.targetCount &&
           group >= firstGroupOfTarget(level, target) &&
           group < firstGroupOfTarget(level, target) + rules.groupsPerTarget;
}

// The target of the level a food of this group belongs on; -1 for a group no target takes.
inline constexpr int rightTargetOf(QuizLevel level, int group)
{
    for (int target = 0; target < quizRules(level).targetCount; ++target) {
        if (isRightAnswer(level, group, target))
            return target;
    }
    return -1;
}

// The captions the targets of a level carry, in target order: 初級, the three kinds of food; 上級,
// the six groups. The quiz pages show them, and the answer log names its targets by them.
const QStringList& targetCaptions(QuizLevel level);

} // namespace nibnib
