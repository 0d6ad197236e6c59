#pragma once
// The lock file beside a record file that guards a read-merge-write in a folder a whole class
// shares.

#include <memory>
#include <QString>

class QLockFile;

namespace nibnib {

// Something other than a regular file at the path (a FIFO, a link, a folder, a device): reading
// or writing it could block or never end, so it is never opened.
bool standsInTheWay(const QString& path);

// Holds "<record file>.lock" (a QLockFile, so that other copies of the program see it) for as
// long as it lives. Waits a short while for a lock another program holds. Whatever a program
// stopped in the middle left behind is recovered within that wait: a lock of a process that is
// gone, one older than any save takes, one left without its owner's details, one of another
// account that cannot be opened for writing, and the removal locks beside it. Something that is
// not a regular file where the lock belongs is never opened, and is answered at once.
class RecordFileLock
{
public:
    enum class State
    {
        Locked,      // this program holds the lock
        Held,        // another program holds it (or something stands in its place): leave the file
        Unavailable, // no lock can be had in this folder (it refuses new files, or refuses to let a
                     // lock left behind go): the file may be written without one
        Obstructed,  // something that is not a lock file stands where the lock belongs: nobody
                     // can hold the lock there, and nobody waits for it
    };

    explicit RecordFileLock(const QString& recordPath);
    ~RecordFileLock();
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::Locked; }
    // The record file is left alone (an obstructed lock counts as held for it).
    bool heldElsewhere() const { return m_state == State::Held || m_state == State::Obstructed; }

private:
    enum class Attempt
    {
        Locked,
        Held,
        Obstructed,
        TryAgainNow,
        Unavailable
    };
    Attempt attempt();

    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Held;
};

} // namespace nibnib
