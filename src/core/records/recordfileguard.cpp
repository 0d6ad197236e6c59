#include "core/records/recordfileguard.h"

#include "core/records/folderaccess.h"
#include "core/records/recordfileio_p.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace nibnib {

namespace {
// How long a save waits for another program's save of the file to finish, as for the lock file.
constexpr int OsLockWaitMs = 4000;
// The pause between looks at the lock: 10 ms at first, a millisecond less every 100 ms waited.
constexpr qint64 OsLockFirstPauseMs = 10;
constexpr qint64 OsLockQuickerEveryMs = 100;
} // namespace

RecordFileGuard::RecordFileGuard(const QString& path) : m_path(path)
{
    if (isRemoteFolder(path)) {
        m_remote = std::make_unique<RemoteFileLock>(path);
        switch (m_remote->state()) {
        case RemoteFileLock::State::Held:
            m_state = State::Held;
            break;
        case RemoteFileLock::State::Busy:
            m_state = State::Busy;
            break;
        case RemoteFileLock::State::Unreachable:
        case RemoteFileLock::State::NoLocking:
            m_state = State::NoLock;
            break;
        }
        return;
    }
    m_lockFile.emplace(path);
    if (m_lockFile->heldElsewhere())
        return;
    // Taken inside the lock file's section too: a program in the same folder that could not
    // have the lock file (it may not remove a lock left behind by another account) holds only
    // this lock.
    switch (holdFile()) {
    case Hold::Held:
        m_osLocked = true;
        m_state = State::Held;
        return;
    case Hold::Busy:
        m_state = State::Busy;
        return;
    case Hold::Missing:
    case Hold::NotLockable:
        // With the lock file, a missing file is made anew, and a file this account may replace
        // but not open for writing is replaced whole, as every program that may write the folder
        // takes the lock file. Without it, nothing guards a write.
        m_state = m_lockFile->isLocked() ? State::Held : State::NoLock;
        return;
    }
}

RecordFileGuard::Hold RecordFileGuard::holdFile()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (!m_osLock.isOpen() && !m_osLock.open(m_path))
            return QFileInfo::exists(m_path) ? Hold::NotLockable : Hold::Missing;
        switch (m_osLock.tryLock()) {
        case RecordFileOsLock::Try::Locked:
            // A program that replaced the file whole (a rename over it) while this one waited
            // left the lock on a file that is no longer the record file: the new one is locked.
            if (m_osLock.stillAt(m_path))
                return Hold::Held;
            m_osLock.close();
            if (waited.hasExpired(OsLockWaitMs))
                return Hold::Busy;
            continue;
        case RecordFileOsLock::Try::Failed:
            m_osLock.close();
            return Hold::NotLockable;
        case RecordFileOsLock::Try::Busy:
            break;
        }
        if (waited.hasExpired(OsLockWaitMs)) {
            m_osLock.close();
            return Hold::Busy;
        }
        // Another program holds the file for the milliseconds of its save. The longer this save
        // has waited, the more often it looks, so that when a whole class saves at once, the
        // saves that came later do not take the file from it again and again.
        QThread::msleep(std::max<qint64>(1, OsLockFirstPauseMs - waited.elapsed() / OsLockQuickerEveryMs));
    }
}

RecordFileGuard::~RecordFileGuard() = default;

bool RecordFileGuard::holdsLockFile() const
{
    // The server's lock lets a missing file be made under it, as the lock file does.
    if (m_remote)
        return m_remote->state() == RemoteFileLock::State::Held;
    return m_lockFile && m_lockFile->isLocked();
}

bool RecordFileGuard::serverKeepsNoLocks() const
{
    return m_remote && m_remote->state() == RemoteFileLock::State::NoLocking;
}

bool RecordFileGuard::changedSinceRead() const
{
    return m_remote ? m_remote->changedSinceRead() : m_changed;
}

bool RecordFileGuard::holdAgain()
{
    if (!m_remote) {
        if (m_state != State::Held)
            return false;
        m_changed = false;
        if (!m_osLocked)
            return true;
        // The file that replaced the one held is the one to hold now.
        m_osLock.close();
        m_osLocked = false;
        if (holdFile() == Hold::Held) {
            m_osLocked = true;
            return true;
        }
        if (m_lockFile && m_lockFile->isLocked())
            return true;
        m_state = State::Busy;
        return false;
    }
    if (m_remote->relock())
        return true;
    m_state = m_remote->state() == RemoteFileLock::State::Busy ? State::Busy : State::NoLock;
    return false;
}

RecordFileBytes RecordFileGuard::read(qint64 maxBytes)
{
    if (m_remote)
        return m_remote->read(maxBytes);
    const QFileInfo info(m_path);
    m_readSize = info.exists() ? info.size() : -1;
    m_readModified = info.exists() ? info.lastModified() : QDateTime();
    m_readIdentity = RecordFileOsLock::identityOf(m_path);
    QFile file;
    if (m_osLocked && m_osLock.openFile(file))
        return readOpenRecordFile(file, maxBytes);
    return readRecordFile(m_path, maxBytes);
}

bool RecordFileGuard::write(const QByteArray& bytes)
{
    if (m_state != State::Held)
        return false;
    if (m_remote)
        return m_remote->write(bytes);
    // Every program that takes the lock file or the file's own lock waits for this save; a WebDAV
    // server serving the same folder takes neither, and replaces the file whole under a lock of its
    // own. What it wrote since this save read the file is not written over: read and merge again.
    const QFileInfo info(m_path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (size != m_readSize || modified != m_readModified || (m_osLocked && !m_osLock.stillAt(m_path))) {
        m_changed = true;
        return false;
    }
    // Where the system can, the file is exchanged with the new one atomically and what it replaced
    // looked at: no moment is left between that look and the write for such a server's save.
    if (m_readIdentity.valid && (m_osLocked || holdsLockFile()) && !atomicReplaceSetForTest()) {
        switch (RecordFileOsLock::exchangeIfUnchanged(m_path, bytes, m_readIdentity)) {
        case RecordFileOsLock::Exchange::Done:
            shareWithFolder(m_path);
            return true;
        case RecordFileOsLock::Exchange::Changed:
            m_changed = true;
            return false;
        case RecordFileOsLock::Exchange::NotDone:
            break;
        }
    }
    QFile file;
    if (m_osLocked && m_osLock.openFile(file))
        return writeRecordFile(m_path, bytes, file);
    return writeRecordFile(m_path, bytes);
}

} // namespace nibnib
