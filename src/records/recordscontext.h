#pragma once
// What the record operations keep between calls besides the shared state.

namespace nibnib {

struct RecordsContext
{
};

} // namespace nibnib
