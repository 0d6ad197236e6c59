/*
 * Gives the fixed layout of the introduction page in twips: a class heading over each of three
 * columns, a box and caption for each of six groups, and a picture and name label for each of 18
 * catalogue foods. Column c, at left 360, 4080 or 7800, holds groups 2c + 1 and 2c + 2, as
 * classOfGroup pairs them. The label indices run a heading, then its two group captions. Pages
 * convert these values with twipsToPixels, so a 3615 by 2655 twip box becomes 241 by 177 pixels.
 */
#pragma once
// Where the introduction page puts its six group boxes and its 18 foods. All positions are in
// twips relative to the page (15 twips are one logical pixel).

#include "core/base/twips.h"

#include <array>

namespace nibnib {

struct TwipRect
{
    int left, top, width, height;
};

struct IntroGroupBox
{
    int group;      // 1 to 6
    int shapeIndex; // NibnibIniShape(index)
    TwipRect box;
    int captionIndex; // NibnibIniLabel(index)
    TwipRect caption;
};

struct IntroHeading
{
    int classNumber;
    int labelIndex; // NibnibIniLabel(index)
    TwipRect rect;
};

struct IntroFoodSlot
{
    int position; // catalogue position of the food
    int pictureLeft, pictureTop;
    int labelLeft, labelTop;
};

namespace IntroLayout {
inline constexpr int BoxWidth = 3615;
inline constexpr int BoxHeight = 2655;
inline constexpr int FoodLabelWidth = 855;
inline constexpr int FoodLabelHeight = 255;

inline constexpr std::array<IntroHeading, 3> Headings{{
    {0, 0, {960, 840, 2295, 255}},
    {1, 3, {4920, 840, 2055, 255}},
    {2, 6, {8280, 840, 2775, 255}},
}};

inline constexpr std::array<IntroGroupBox, 6> Boxes{{
    {1, 0, {360, 3840, BoxWidth, BoxHeight}, 1, {1080, 3960, 2415, 255}},
    {2, 1, {360, 1200, BoxWidth, BoxHeight}, 2, {1200, 1320, 1935, 255}},
    {3, 2, {4080, 1200, BoxWidth, BoxHeight}, 4, {5400, 1320, 855, 255}},
    {4, 3, {4080, 3840, BoxWidth, BoxHeight}, 5, {5520, 3960, 855, 255}},
    {5, 4, {7800, 1200, BoxWidth, BoxHeight}, 7, {9240, 1320, 615, 255}},
    {6, 5, {7800, 3840, BoxWidth, BoxHeight}, 8, {9360, 3960, 735, 255}},
}};

// A label lies above or below its picture, as labelTop and pictureTop show: food 9's label is at
// 5400, under its picture at 4440.
inline constexpr std::array<IntroFoodSlot, 18> Slots{{
    {9, 600, 4440, 600, 5400},
    {40, 1680, 5280, 1680, 5040},
    {6, 2760, 4440, 2760, 5400},
    {19, 600, 1800, 600, 2760},
    {24, 1680, 2520, 1680, 2280},
    {18, 2760, 1680, 2760, 2640},
    {58, 4320, 1800, 4320, 2760},
    {48, 5400, 2640, 5400, 2400},
    {59, 6480, 1800, 6480, 2760},
    {44, 4320, 4440, 4320, 5760},
    {54, 5400, 5280, 5400, 5040},
    {51, 6480, 4440, 6480, 5400},
    {73, 8040, 1800, 8040, 2760},
    {71, 9120, 2640, 9120, 2400},
    {69, 10200, 1800, 10200, 2760},
    {63, 8040, 4440, 8040, 5400},
    {65, 9120, 5280, 9120, 5040},
    {28, 10200, 4440, 10200, 5400},
}};
} // namespace IntroLayout

} // namespace nibnib
