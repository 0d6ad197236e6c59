#pragma once
// The six nutrient groups (digits 1 to 6) and the three kinds of food that pair them.

#include <array>
#include <QString>
#include <QStringView>

namespace nibnib {

using Rgb = unsigned int; // 0xRRGGBB

inline constexpr int GroupCount = 6;
inline constexpr int ClassCount = 3;

struct NutrientGroup
{
    int digit;                // 1 to 6
    QStringView shortName;    // in messages: "ビタミンC" with an ASCII C
    QStringView quizCaption;  // under the target on the advanced quiz page
    QStringView introCaption; // in the group's box on the introduction page
    int classNumber;          // 0 body-regulating, 1 body-building, 2 energy
    Rgb colour;               // fill of the group's box and target square
};

struct NutrientClass
{
    int number;               // 0 to 2; holds groups 2c + 1 and 2c + 2
    QStringView quizCaption;  // on both quiz pages
    QStringView introCaption; // heading of the column on the introduction page
    Rgb introHeadingColour;   // text colour of that heading
};

// Group by digit 1 to 6; nullptr for any other digit.
const NutrientGroup* nutrientGroup(int digit);
const NutrientClass* nutrientClass(int number);
inline int classOfGroup(int digit)
{
    return (digit - 1) / 2;
}

// The order in which texts list groups one after another.
inline constexpr std::array<int, GroupCount> ListingOrder{2, 1, 3, 4, 5, 6};

} // namespace nibnib
