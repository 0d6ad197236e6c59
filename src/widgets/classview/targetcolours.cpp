#include "targetcolours.h"

// Kept apart from the answer log's headers, which name the quiz levels on their own.
#include "quiz/quizlayout.h"

namespace nibnib {

Rgb noviceTargetColour(int kind)
{
    return QuizLayout::NoviceSquareColours.at(size_t(std::clamp(kind, 0, ClassCount - 1)));
}

} // namespace nibnib
