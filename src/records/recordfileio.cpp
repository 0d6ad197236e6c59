#include "recordfileio.h"
#include "recordfileio_p.h"

#include <algorithm>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace nibnib {

namespace {

// A save takes milliseconds, so a lock file older than this was left by a program that stopped
// in the middle (power cut, crash on another PC). QLockFile also breaks at once a lock whose
// owner process is known to be gone on this machine.
constexpr int StaleLockMs = 10000;
// How long a save waits for another program's save to finish.
constexpr int LockWaitMs = 4000;
// A lock file without its owner's details was left by a program that was stopped between
// making the file and writing into it (it takes microseconds); it is broken after this long.
constexpr qint64 EmptyLockGraceMs = 1000;

bool replaceWithSaveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write cut short (disk full, quota) is not always reported as an error: the size of the
    // temporary file tells, before it replaces the old file.
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

AtomicReplaceFunction g_atomicReplace = &replaceWithSaveFile;

bool writeAll(QFile& file, const QByteArray& bytes)
{
    if (!file.seek(0))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    if (!file.flush() || !file.resize(bytes.size()))
        return false;
    // Read back: a write cut short must not count as written.
    return file.seek(0) && file.readAll() == bytes;
}

// The folder refuses a temporary file or the rename, but the record file itself may be
// writable (a shared folder where pupils may change files but not create them). Writes in
// place; when that fails, puts the old contents back.
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isWritable())
        return false;
    QFile file(path);
    // Unbuffered, so that nothing of a failed write lingers to be written with the old bytes.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (writeAll(file, bytes))
        return true;
    file.unsetError();
    writeAll(file, old);
    return false;
}

} // namespace

void setAtomicReplaceForTest(AtomicReplaceFunction function)
{
    g_atomicReplace = function ? function : &replaceWithSaveFile;
}

bool atomicReplaceRefusing(const QString&, const QByteArray&)
{
    return false;
}

RecordFileBytes readRecordFile(const QString& path, qint64 maxBytes)
{
    RecordFileBytes result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadStatus::Missing;
        return result;
    }
    QFile file(path);
    result.tooLarge = info.isFile() && info.size() > maxBytes;
    if (!info.isFile() || result.tooLarge || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    // The size may have grown since it was looked at.
    result.bytes = file.read(maxBytes + 1);
    result.tooLarge = result.bytes.size() > maxBytes;
    const bool read = !result.tooLarge && file.error() == QFileDevice::NoError;
    result.status = read ? ReadStatus::Ok : ReadStatus::Unreadable;
    if (result.status != ReadStatus::Ok)
        result.bytes.clear();
    return result;
}

bool writeRecordFile(const QString& path, const QByteArray& bytes)
{
    if (g_atomicReplace(path, bytes))
        return true;
    return writeInPlace(path, bytes);
}

namespace {

bool leftEmpty(const QLockFile& lock, const QString& lockPath)
{
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo info(lockPath);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) > EmptyLockGraceMs;
}

} // namespace

RecordFileLock::RecordFileLock(const QString& recordPath)
    : m_lock(std::make_unique<QLockFile>(recordPath + QStringLiteral(".lock")))
{
    m_lock->setStaleLockTime(StaleLockMs);
    // Another program holds the lock only for the milliseconds of its save, so look again soon.
    // (QLockFile::tryLock(timeout) waits ever longer between tries, 1.6 s at the end, and may give
    // up although the lock was free most of the time when a whole class saves at once.)
    const QDeadlineTimer deadline(LockWaitMs);
    int pauseMs = 5;
    while (!(m_locked = m_lock->tryLock(0)) && !deadline.hasExpired()) {
        // Only a lock that another program holds is worth waiting for; a folder where the lock
        // file cannot be made at all (gone, read-only) answers at once.
        if (m_lock->error() != QLockFile::LockFailedError)
            break;
        if (leftEmpty(*m_lock, recordPath + QStringLiteral(".lock")))
            m_lock->removeStaleLockFile();
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

RecordFileLock::~RecordFileLock()
{
    if (m_locked)
        m_lock->unlock();
}

bool RecordFileLock::isLocked() const
{
    return m_locked;
}

} // namespace nibnib
