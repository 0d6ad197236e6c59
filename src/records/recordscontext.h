#pragma once
// What the record operations keep between calls besides the shared state.

namespace nibnib {

struct RecordsContext
{
    // The menu record file exists but could not be read: no row is selected and nothing is
    // saved over it until a load reads it again.
    bool unreadable = false;
    // The pupil has been told that a record could not be stored; not told again until a
    // save succeeds, someone signs in or the data folder changes.
    bool toldNotSaved = false;
};

} // namespace nibnib
