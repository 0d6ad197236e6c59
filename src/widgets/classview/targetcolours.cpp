#include "widgets/classview/targetcolours.h"

// The quiz page's own layout, so that the chart's squares are the colours the pupils saw.
#include "widgets/quiz/quizlayout.h"

namespace nibnib {

Rgb noviceTargetColour(int kind)
{
    return QuizLayout::NoviceSquareColours.at(size_t(std::clamp(kind, 0, ClassCount - 1)));
}

} // namespace nibnib
