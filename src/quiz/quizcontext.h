#pragma once
// What the quiz operations keep between calls besides the shared state.

namespace nibnib {

struct QuizContext
{
};

} // namespace nibnib
