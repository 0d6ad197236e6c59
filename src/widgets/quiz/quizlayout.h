#pragma once
// Where a quiz page puts its controls, in twips. The frame and the scoreboard line are placed
// relative to the tab control; everything else relative to the frame.

#include "core/catalogue/introlayout.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/quiz/quizboard.h"

#include <array>

namespace nibnib::QuizLayout {

inline constexpr TwipRect ScoreLabel{360, 480, 11175, 375};
inline constexpr TwipRect Frame{120, 840, 11535, 6855};

inline constexpr int SlotWidth = 1215;
inline constexpr int SlotHeight = 1095;
inline constexpr int SlotNameWidth = 1335;
inline constexpr int SlotNameHeight = 375;
inline constexpr int SlotNameBelow = 1200; // from the top of the slot to the top of its name
inline constexpr std::array<int, BoardSlots> SlotLefts{750,  2685, 4680, 6660, 8640,
                                                       1080, 3000, 4995, 6990, 9000};
inline constexpr std::array<int, BoardSlots> SlotTops{480, 480, 480, 480, 480, 2160, 2160, 2160, 2160, 2160};

inline constexpr int TargetSize = 1335;
inline constexpr int TargetTop = 4320;
inline constexpr int SquareSize = 1575;
inline constexpr int SquareTop = 4200;
inline constexpr int HeadingTop = 3840;
inline constexpr int HeadingHeight = 360;

// Advanced page: target k stands for group k + 1; target 1 (carotene) is the leftmost.
inline constexpr std::array<int, 6> AdvancedTargetLefts{2160, 360, 4080, 6000, 7920, 9840};
inline constexpr int AdvancedCaptionTop = 5880;
inline constexpr int AdvancedCaptionWidth = 1800;
inline constexpr int AdvancedCaptionHeight = 510; // room for two lines
// The three class headings over pairs of targets (labels 6, 7 and 8).
inline constexpr std::array<TwipRect, 3> AdvancedHeadings{{
    {360, HeadingTop, 3135, HeadingHeight},
    {4080, HeadingTop, 3255, HeadingHeight},
    {7920, HeadingTop, 3255, HeadingHeight},
}};

// Beginner page: target k stands for the kind of food of groups 2k + 1 and 2k + 2, its caption
// above it.
inline constexpr std::array<int, 3> NoviceTargetLefts{1320, 5160, 8760};
inline constexpr int NoviceCaptionTop = HeadingTop;
inline constexpr int NoviceCaptionWidth = 3000;
inline constexpr std::array<Rgb, 3> NoviceSquareColours{0x00C000, 0xFF8080, 0xFFC080};

// Text colours of the three kinds of food on the quiz pages.
inline constexpr std::array<Rgb, 3> ClassColours{0x004000, 0xFF0000, 0xC04000};

inline constexpr Rgb ScoreColour = 0x0000FF;

// "最高点の確認", "もう一度" and "栄養クイズ終了" in a row at the lower right of the board.
inline constexpr int ButtonWidth = 1695;
inline constexpr int ButtonHeight = 375;
inline constexpr int ButtonTop = 6360;
inline constexpr std::array<int, 3> ButtonLefts{5760, 7560, 9360};

} // namespace nibnib::QuizLayout
