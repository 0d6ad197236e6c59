#include "core/records/recordfilelock.h"
#include "core/records/folderaccess.h"

#include <algorithm>
#include <optional>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

namespace nibnib {

namespace {

// A save takes milliseconds, so a lock file older than this was left by a program that stopped
// in the middle (power cut, crash on another PC).
constexpr int StaleLockMs = 10000;
// How long a save waits for another program's save to finish.
constexpr int LockWaitMs = 4000;
constexpr qint64 LockPauseFirstMs = 25;
constexpr qint64 LockPauseLastMs = 5;
// A lock file is made and filled in one go, and the removal lock beside a lock being broken lives
// only while that lock is removed: either one this old without a running owner on this machine
// was left by a program that stopped.
constexpr qint64 LeftoverMs = 1000;
// QLockFile guards the removal of a stale "<lock>" with "<lock>.rmlock", itself a lock file
// whose removal is guarded by "<lock>.rmlock.rmlock", and so on. A level is left behind only by a
// program stopped while clearing the one below, so a few levels are all there ever are.
constexpr int RemovalLockLevels = 4;
constexpr QLatin1StringView RemovalSuffix(".rmlock");

enum class Owner
{
    Unknown, // no details, or a program on another machine
    Running, // a process of this machine that still runs (or may)
    Gone,    // a process of this machine that has ended, or a lock from before the last start
};

// The owner a QLockFile wrote into its file: process id, program, host name, machine id, boot id.
Owner ownerOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Owner::Unknown;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return Owner::Unknown;
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    const QByteArray hostId = lines.value(3).trimmed();
    const QByteArray bootId = lines.value(4).trimmed();
    bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    const QByteArray ourHostId = QSysInfo::machineUniqueId();
    if (!hostId.isEmpty() && !ourHostId.isEmpty())
        here = hostId == ourHostId;
    if (!here)
        return Owner::Unknown;
    if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId())
        return Owner::Gone;
#ifdef Q_OS_LINUX
    // Every process of this machine shows in /proc unless processes of other accounts are hidden
    // there (then the first process is hidden too, and nothing can be told from a missing entry).
    if (QFileInfo::exists(QStringLiteral("/proc/self")) && QFileInfo::exists(QStringLiteral("/proc/1")))
        return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) ? Owner::Running : Owner::Gone;
#endif
    return Owner::Running;
}

// True for a lock file (a regular one) that nobody holds any more. `othersMs` is how old one of a
// program on another machine must be.
bool leftBehind(const QString& path, qint64 othersMs)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    // A clock set wrong makes a lock look as if from the future; its age counts either way.
    const qint64 age = qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime()));
    if (info.size() == 0)
        return age > LeftoverMs;
    switch (ownerOf(path)) {
    case Owner::Gone:
        return true;
    case Owner::Running:
        return age > StaleLockMs;
    case Owner::Unknown:
        break;
    }
    return age > othersMs;
}

// Removes the removal locks left behind beside the lock file: one nobody holds any more, and one
// whose lock to remove is gone already. False when something that is not a lock file stands
// where one belongs.
bool clearRemovalLocks(const QString& lockPath)
{
    QString guarded = lockPath;
    for (int level = 0; level < RemovalLockLevels; ++level) {
        const QString path = guarded + RemovalSuffix;
        if (standsInTheWay(path))
            return false;
        const QFileInfo info(path);
        if (info.exists() && (!QFileInfo::exists(guarded) || leftBehind(path, LeftoverMs)))
            QFile::remove(path);
        guarded = path;
    }
    return true;
}

enum class Removal
{
    Removed,
    NotNow,
    Refused
};

// Removes a lock file left behind, holding the removal lock that QLockFile holds for this too, so
// that two programs never both remove it (and one of them a new lock made in between). A lock
// this account may open goes through QLockFile, which also makes sure that no process of this
// machine still holds it; one of another account that cannot be opened for writing (it was made
// before its folder's access was given to it) is removed as a name in the folder.
Removal removeLeftBehind(QLockFile& lock)
{
    const QString path = lock.fileName();
    QLockFile guard(path + RemovalSuffix);
    if (!guard.tryLock(0))
        return guard.error() == QLockFile::LockFailedError ? Removal::NotNow : Removal::Refused;
    shareWithFolder(guard.fileName());
    if (!leftBehind(path, StaleLockMs))
        return Removal::NotNow;
    const bool removed = QFileInfo(path).isWritable() ? lock.removeStaleLockFile() : QFile::remove(path);
    if (removed || !QFileInfo::exists(path))
        return Removal::Removed;
    // Still there: the folder refuses to let it go, unless a process of this machine still holds
    // it (QLockFile then refuses to remove it).
    return leftBehind(path, StaleLockMs) && ownerOf(path) != Owner::Running ? Removal::Refused
                                                                            : Removal::NotNow;
}

// A lock left behind that the folder refused to let go (another account's, in a folder where only
// owners remove files) stays as long as nobody with the right comes by. It is remembered by its
// owner, size and time, so that while that same lock stays, this program's next saves go on at
// once with the record file's own lock, instead of every program of the class taking turns at
// the removal lock to be refused again.
struct Refused
{
    uint owner = 0;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const Refused&) const = default;
};

Refused refusedAs(const QString& path)
{
    const QFileInfo info(path);
    return {info.ownerId(), info.size(), info.lastModified()};
}

QMutex g_refusedMutex;
QHash<QString, Refused> g_refused;

void rememberRefused(const QString& path)
{
    const QMutexLocker locker(&g_refusedMutex);
    g_refused.insert(path, refusedAs(path));
}

bool refusedBefore(const QString& path)
{
    const QMutexLocker locker(&g_refusedMutex);
    const auto known = g_refused.constFind(path);
    return known != g_refused.cend() && *known == refusedAs(path);
}

} // namespace

bool standsInTheWay(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || (info.exists() && !info.isFile());
}

RecordFileLock::RecordFileLock(const QString& recordPath)
    : m_lock(std::make_unique<QLockFile>(recordPath + QStringLiteral(".lock")))
{
    m_lock->setStaleLockTime(StaleLockMs);
    // Another program holds the lock only for the milliseconds of its save, so look again soon.
    // (QLockFile::tryLock(timeout) waits ever longer between tries, 1.6 s at the end, and may give
    // up although the lock was free most of the time when a whole class saves at once.)
    const QDeadlineTimer deadline(LockWaitMs);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (attempt()) {
        case Attempt::Locked:
            m_state = State::Locked;
            return;
        case Attempt::Unavailable:
            m_state = State::Unavailable;
            return;
        case Attempt::Obstructed:
            // It stays there however long one waits.
            m_state = State::Obstructed;
            return;
        case Attempt::TryAgainNow:
            if (deadline.hasExpired())
                return;
            continue;
        case Attempt::Held:
            break;
        }
        if (deadline.hasExpired())
            return;
        // The longer this save has waited, the more often it looks (25 ms pauses at first, 5 ms
        // after 4 s), so that when a whole class saves at once, the saves that came later do not
        // take the lock from it again and again.
        QThread::msleep(std::max<qint64>(LockPauseLastMs, LockPauseFirstMs - waited.elapsed() / 200));
    }
}

RecordFileLock::Attempt RecordFileLock::attempt()
{
    const QString path = m_lock->fileName();
    // Checked before QLockFile looks: it would read whatever stands there to find its owner.
    if (standsInTheWay(path) || !clearRemovalLocks(path))
        return Attempt::Obstructed;
    // QLockFile would try to break it again.
    if (refusedBefore(path))
        return Attempt::Unavailable;
    if (m_lock->tryLock(0)) {
        // Pupils with accounts of their own: whoever may write the folder may break this lock
        // if this program stops before it removes it.
        shareWithFolder(path);
        return Attempt::Locked;
    }
    // A folder where the lock file cannot be made at all (read-only, changes only, gone)
    // answers at once.
    if (m_lock->error() != QLockFile::LockFailedError)
        return Attempt::Unavailable;
    // QLockFile has broken what it could; what it leaves is broken here.
    if (!leftBehind(path, StaleLockMs))
        return Attempt::Held;
    switch (removeLeftBehind(*m_lock)) {
    case Removal::Removed:
        return Attempt::TryAgainNow;
    case Removal::Refused:
        // A folder that lets anyone add files but only their owners remove them: the lock
        // left behind stays, and nobody holds it.
        rememberRefused(path);
        return Attempt::Unavailable;
    case Removal::NotNow:
        break;
    }
    return Attempt::Held;
}

RecordFileLock::~RecordFileLock()
{
    if (m_state == State::Locked)
        m_lock->unlock();
}

} // namespace nibnib
