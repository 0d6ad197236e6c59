#pragma once
// How long a pupil's name may be: the record files keep no longer one, and the notice for a
// longer name tells the limit.

namespace nibnib {

// The longest name the record file keeps (in characters). A class's names are a few characters;
// a line with a longer name is kept as it is but holds no pupil that can sign in.
inline constexpr int MaxNameLength = 40;

} // namespace nibnib
