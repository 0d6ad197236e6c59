#pragma once
// The colours the quiz pages give their targets, for pictures of where the class put its foods.

#include "core/catalogue/nutrientgroups.h"

namespace nibnib {

// The square under 初級's target for the kind of food 0 to 2 (groups 2k + 1 and 2k + 2).
Rgb noviceTargetColour(int kind);

} // namespace nibnib
