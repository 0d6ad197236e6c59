#pragma once
// What the record operations keep between calls besides the shared state.

#include "records/menurecordfile.h"

#include <QString>

namespace nibnib {

struct RecordsContext
{
    // The menu record file exists but could not be read: no row is selected and nothing is
    // saved over it until a load reads it again.
    bool unreadable = false;
    // The pupil has been told that a record could not be stored; not told again until a
    // save succeeds, someone signs in or the data folder changes.
    bool toldNotSaved = false;
    // The name the pupil signed in with, as the files hold it; empty when nobody is signed in.
    // A new record run is credited to this name, not to whatever the name box holds by then.
    QString signedInName;
    // The signed-in pupil has scored a menu since signing in: the menu columns a save writes are
    // this program's; otherwise the file's (another computer's may be newer).
    bool menuScored = false;
    // The record file that was last loaded as UTF-8, so that the teacher is told once, not at
    // every reload of the same file; empty once a load finds the file in CP932.
    QString toldUtf8Path;
    // The menu record file of the data folder as it was last read or written. When the file has
    // gone missing, a save writes all of it again with the pupil's row, so nobody is lost.
    MenuRecordFile lastFile;
};

} // namespace nibnib
