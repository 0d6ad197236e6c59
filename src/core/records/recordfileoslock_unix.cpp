// The record file's operating-system lock where files have descriptors: an open-file-description
// lock (fcntl F_OFD_SETLK), which belongs to this open of the file alone, so that nothing else
// this program opens or closes lets it go; where the system has none, the classic process-wide
// lock (F_SETLK). Both reach the file server of an NFS or SMB share. The answer log's safe
// opening for appending is here too.
#include "core/records/recordfileoslock.h"

#include <cerrno>
#include <cstdio>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nibnib {

namespace {

int descriptor(qintptr handle)
{
    return int(handle);
}

struct flock lockRequest(short type)
{
    struct flock request
    {
    };
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = RecordFileOsLock::LockOffset;
    request.l_len = 1;
    request.l_pid = 0; // an open-file-description lock wants 0 here
    return request;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

RecordFileOsLock::~RecordFileOsLock()
{
    close();
}

bool RecordFileOsLock::open(const QString& path)
{
    close();
    // Without O_CREAT: nothing is made, and a file of another account in a sticky folder may
    // still be opened where the system protects such files from being created over. Without
    // waiting: a FIFO standing in the file's place must not block.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_handle = fd;
    m_path = path;
    return true;
}

RecordFileOsLock::Opened RecordFileOsLock::openForAppend(const QString& path)
{
    close();
    // A link is not followed, and a FIFO does not wait for a reader.
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(),
                    O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ELOOP || errno == ENXIO || errno == EISDIR ? Opened::NotAFile : Opened::No;
    // Something may have been put there between a look at the path and the open.
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_handle = fd;
    m_path = path;
    m_append = true;
    return Opened::Yes;
}

RecordFileOsLock::Try RecordFileOsLock::tryLock()
{
    if (!isOpen())
        return Try::Failed;
    struct flock request = lockRequest(F_WRLCK);
    int result = -1;
#ifdef F_OFD_SETLK
    if (!m_classic) {
        result = ::fcntl(descriptor(m_handle), F_OFD_SETLK, &request);
        // A kernel without open-file-description locks refuses the command itself.
        m_classic = result != 0 && errno == EINVAL;
    }
#else
    m_classic = true;
#endif
    if (m_classic) {
        request = lockRequest(F_WRLCK);
        result = ::fcntl(descriptor(m_handle), F_SETLK, &request);
    }
    if (result == 0) {
        m_locked = true;
        return Try::Locked;
    }
    return errno == EACCES || errno == EAGAIN || errno == EINTR ? Try::Busy : Try::Failed;
}

bool RecordFileOsLock::stillAt(const QString& path) const
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (!isOpen() || ::fstat(descriptor(m_handle), &held) != 0)
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (m_classic) {
        // Closing any other descriptor of the file would let a classic lock go: only look.
        return ::stat(name.constData(), &named) == 0 && sameFile(held, named);
    }
    // Opened anew rather than looked at: a network client may answer a look from its cache,
    // but opens the name on the server.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool same = ::fstat(fd, &named) == 0 && sameFile(held, named);
    ::close(fd);
    return same;
}

bool RecordFileOsLock::openFile(QFile& file) const
{
    const QIODevice::OpenMode mode =
        QIODevice::ReadWrite | QIODevice::Unbuffered | (m_append ? QIODevice::Append : QIODevice::NotOpen);
    return isOpen() && file.open(descriptor(m_handle), mode, QFileDevice::DontCloseHandle);
}

bool RecordFileOsLock::close()
{
    if (!isOpen())
        return true;
    if (m_locked) {
        struct flock request = lockRequest(F_UNLCK);
#ifdef F_OFD_SETLK
        ::fcntl(descriptor(m_handle), m_classic ? F_SETLK : F_OFD_SETLK, &request);
#else
        ::fcntl(descriptor(m_handle), F_SETLK, &request);
#endif
    }
    // An interrupted close has closed the file too.
    const bool closed = ::close(descriptor(m_handle)) == 0 || errno == EINTR;
    m_handle = InvalidHandle;
    m_locked = false;
    m_append = false;
    m_path.clear();
    return closed;
}

RecordFileOsLock::Identity RecordFileOsLock::identityOf(const QString& path)
{
    Identity identity;
#ifdef Q_OS_LINUX
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return identity;
    identity.valid = true;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#else
    Q_UNUSED(path);
#endif
    return identity;
}

RecordFileOsLock::Exchange RecordFileOsLock::exchangeIfUnchanged(const QString& path, const QByteArray& bytes,
                                                                 const Identity& expected)
{
#ifdef Q_OS_LINUX
    if (!expected.valid)
        return Exchange::NotDone;
    const QByteArray name = QFile::encodeName(path);
    struct stat current
    {
    };
    if (::stat(name.constData(), &current) != 0)
        return Exchange::NotDone;
    // Written whole beside it, with the file's own access, as a save that replaces it is.
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Exchange::NotDone;
    bool written = ::fchmod(fd, current.st_mode & 07777) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            written = false;
        else if (n > 0)
            done += n;
    }
    written = ::close(fd) == 0 && written;
    struct stat ours
    {
    };
    if (!written || ::stat(temporary.constData(), &ours) != 0 ||
        ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_EXCHANGE) != 0) {
        ::unlink(temporary.constData());
        return Exchange::NotDone;
    }
    // The file replaced is now at the temporary name.
    const Identity replaced = identityOf(QFile::decodeName(temporary));
    if (replaced == expected) {
        ::unlink(temporary.constData());
        return Exchange::Done;
    }
    // Another writer's file had taken the path: it goes back, and this save reads and merges again.
    ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_EXCHANGE);
    struct stat back
    {
    };
    if (::stat(temporary.constData(), &back) == 0 && back.st_ino == ours.st_ino && back.st_dev == ours.st_dev)
        ::unlink(temporary.constData());
    else
        ::rename(temporary.constData(), name.constData()); // a third file came meanwhile: it stays
    return Exchange::Changed;
#else
    Q_UNUSED(path);
    Q_UNUSED(bytes);
    Q_UNUSED(expected);
    return Exchange::NotDone;
#endif
}

} // namespace nibnib
