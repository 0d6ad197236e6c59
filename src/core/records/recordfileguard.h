#pragma once
// Holding a record file for a read-merge-write in a folder a whole class shares: the lock file
// beside it, and the operating-system lock on the file itself (recordfileoslock.h). Every program
// takes both where it can, so that programs that may make the lock file and programs in a folder
// that refuses them (or keeps a lock left behind that nobody may remove) still take turns.

#include "core/records/davfile.h"
#include "core/records/recordfileio.h"
#include "core/records/recordfilelock.h"
#include "core/records/recordfileoslock.h"

#include <memory>
#include <optional>
#include <QDateTime>
#include <QString>

namespace nibnib {

// How often a save reads and merges again when a server refused its write (the file changed).
inline constexpr int MaxMergeAttempts = 3;

class RecordFileGuard
{
public:
    enum class State
    {
        Held,   // the file may be read, merged and written
        Busy,   // another program held the file for the whole wait: leave it
        NoLock, // no lock of any kind can be had (the file cannot be opened for writing, the file
                // system keeps no locks, or the file is missing where no lock file can be made):
                // the file must not be written
    };

    // Waits a short while for the locks another program holds. A file in a folder on a WebDAV
    // server is held with the server's write lock instead (davfile.h).
    explicit RecordFileGuard(const QString& path);
    ~RecordFileGuard();
    RecordFileGuard(const RecordFileGuard&) = delete;
    RecordFileGuard& operator=(const RecordFileGuard&) = delete;

    State state() const { return m_state; }
    bool isHeld() const { return m_state == State::Held; }
    bool isBusy() const { return m_state == State::Busy; }
    // The lock file is held: a file that is missing may be made anew.
    bool holdsLockFile() const;
    // No lock was had because the folder's server keeps none.
    bool serverKeepsNoLocks() const;

    // The file's bytes as they are now (through the held file where there is one).
    RecordFileBytes read(qint64 maxBytes = RecordFileMaxBytes);
    // Replaces the file whole where the folder allows, else writes it in place.
    bool write(const QByteArray& bytes);
    // The last write was refused because the file changed since it was read (a file on a server
    // that a program wrote without the lock; a folder on disk that a WebDAV server also serves,
    // whose saves know nothing of the lock file): read, merge and write again.
    bool changedSinceRead() const;
    // After such a refusal: the file's lock let go and taken anew. False when it could not be had.
    bool holdAgain();

private:
    enum class Hold
    {
        Held,
        Busy,
        Missing,
        NotLockable,
    };
    Hold holdFile();

    QString m_path;
    std::optional<RecordFileLock> m_lockFile;
    std::unique_ptr<RemoteFileLock> m_remote;
    RecordFileOsLock m_osLock;
    bool m_osLocked = false;
    // The file on disk as it was read: its size and time (a file replaced whole or changed since
    // shows in one of them, or in the held file no longer being the file of that name).
    qint64 m_readSize = -1;
    QDateTime m_readModified;
    RecordFileOsLock::Identity m_readIdentity;
    bool m_changed = false;
    State m_state = State::Busy;
};

} // namespace nibnib
