#pragma once
// Boards the quiz tests deal, with the catalogue groups they rely on.

#include "core/catalogue/foodcatalogue.h"
#include "core/quiz/quizboard.h"

#include <array>
#include <QList>
#include <QMetaType>

namespace nibnib::test {

// Catalogue positions of foods of every group (checked by checkFixtureGroups).
inline constexpr int Shimeji = 2;     // しめじ, group 1 ビタミンC
inline constexpr int Hakusai = 4;     // 白菜, group 1
inline constexpr int Kinusaya = 1;    // きぬさや, group 2 カロチン
inline constexpr int Asupara = 3;     // アスパラ, group 2
inline constexpr int Kuromame = 12;   // くろまめ, group 3 たんぱく質
inline constexpr int Kai = 47;        // 貝, group 3
inline constexpr int Gyunyu = 44;     // 牛乳, group 4 無機質
inline constexpr int Konbu = 45;      // 昆布, group 4
inline constexpr int Mayonnaise = 69; // マヨネーズ, group 5 しぼう
inline constexpr int Jagaimo = 26;    // じゃがいも, group 6 炭水化物

// One board with foods of all six groups, and where each of its foods belongs.
inline const QList<int> Board{Shimeji, Kinusaya, Kuromame, Gyunyu, Mayonnaise,
                              Jagaimo, Hakusai,  Asupara,  Kai,    Konbu};
inline constexpr std::array<int, 10> AdvancedTargets{0, 1, 2, 3, 4, 5, 0, 1, 2, 3};
inline constexpr std::array<int, 10> NoviceTargets{0, 0, 1, 1, 2, 2, 0, 0, 1, 1};

inline const std::array<int, 10>& rightTargets(QuizLevel level)
{
    return level == QuizLevel::Advanced ? AdvancedTargets : NoviceTargets;
}

inline bool fixtureGroupsHold()
{
    const std::array<std::pair<int, int>, 10> expected{{{Shimeji, 1},
                                                        {Hakusai, 1},
                                                        {Kinusaya, 2},
                                                        {Asupara, 2},
                                                        {Kuromame, 3},
                                                        {Kai, 3},
                                                        {Gyunyu, 4},
                                                        {Konbu, 4},
                                                        {Mayonnaise, 5},
                                                        {Jagaimo, 6}}};
    for (const auto& [position, group] : expected) {
        if (FoodCatalogue::at(position)->group != group)
            return false;
    }
    return true;
}

} // namespace nibnib::test

Q_DECLARE_METATYPE(nibnib::QuizLevel)
