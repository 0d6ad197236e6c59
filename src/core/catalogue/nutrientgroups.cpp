/*
 * Holds the fixed tables of the six nutrient groups and three food classes and looks them up by
 * number, giving nullptr for any number out of range.
 */
#include "core/catalogue/nutrientgroups.h"

namespace nibnib {
namespace {

// Entry i holds digit i + 1, which nutrientGroup relies on when indexing by digit - 1; groups 2c +
// 1 and 2c + 2 carry class c.
constexpr std::array<NutrientGroup, GroupCount> Groups{{
    {1, u"ビタミンC", u"その他の野菜・果物（ビタミンC）", u"ビタミン（その他の野菜・果物)", 0, 0x80FF80},
    {2, u"カロチン", u"色の濃い野菜（カロチン）", u"ビタミン(色の濃い野菜)", 0, 0x00C000},
    {3, u"たんぱく質", u"たんぱく質", u"たんぱく質", 1, 0xFF8080},
    {4, u"無機質", u"無機質", u"無機質", 1, 0xFFC0C0},
    {5, u"しぼう", u"しぼう", u"しぼう", 2, 0xFFC080},
    {6, u"炭水化物", u"炭水化物", u"炭水化物", 2, 0xFFFF80},
}};

constexpr std::array<NutrientClass, ClassCount> Classes{{
    {0, u"おもに体の調子を整える食品", u"おもに体の調子を整える食品", 0x008000},
    {1, u"おもに体を作る食品", u"おもに体をつくる食品", 0xFF0000},
    {2, u"おもにエネルギーのもとになる食品", u"おもにエネルギーのもとになる食品", 0xC04000},
}};

} // namespace

const NutrientGroup* nutrientGroup(int digit)
{
    return digit >= 1 && digit <= GroupCount ? &Groups[digit - 1] : nullptr;
}

const NutrientClass* nutrientClass(int number)
{
    return number >= 0 && number < ClassCount ? &Classes[number] : nullptr;
}

} // namespace nibnib
