#pragma once
// The lock file beside a record file that guards a read-merge-write in a folder a whole class
// shares.

#include <memory>
#include <QString>

class QLockFile;

namespace nibnib {

// Holds "<record file>.lock" (a QLockFile, so that other copies of the program see it) for as
// long as it lives. Waits a short while for a lock another program holds. Whatever a program
// stopped in the middle left behind is recovered within that wait: a lock of a process that is
// gone, one older than any save takes, one left without its owner's details, one of another
// account that cannot be opened for writing, and the removal locks beside it. Something that is
// not a regular file where the lock belongs is never opened and counts as held.
class RecordFileLock
{
public:
    enum class State
    {
        Locked,      // this program holds the lock
        Held,        // another program holds it (or something stands in its place): leave the file
        Unavailable, // no lock can be had in this folder (it refuses new files, or refuses to let a
                     // lock left behind go): the file may be written without one
    };

    explicit RecordFileLock(const QString& recordPath);
    ~RecordFileLock();
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::Locked; }
    bool heldElsewhere() const { return m_state == State::Held; }

private:
    enum class Attempt
    {
        Locked,
        Held,
        TryAgainNow,
        Unavailable
    };
    Attempt attempt();

    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Held;
};

} // namespace nibnib
