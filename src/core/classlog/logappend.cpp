#include "logappend.h"

#include "records/recordfilelock.h"

#include <algorithm>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nibnib {

LogAppend::LogAppend(const QString& path) : m_file(path)
{
    // Looked at before anything is opened: opening a FIFO or a device may block or have effects
    // of its own.
    if (standsInTheWay(path)) {
        m_opened = Opened::NotAFile;
        return;
    }
#ifdef Q_OS_UNIX
    // The same again as the file is opened, in case something was put there since: a link is
    // not followed, and a FIFO does not wait for a reader.
    const QByteArray name = QFile::encodeName(path);
    do {
        m_fd =
            ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_opened = errno == ELOOP || errno == ENXIO || errno == EISDIR || standsInTheWay(path)
                       ? Opened::NotAFile
                       : Opened::No;
        return;
    }
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_opened = Opened::NotAFile;
        return;
    }
    if (!m_file.open(m_fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
        return;
#else
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return;
#endif
    m_opened = Opened::Yes;
}

LogAppend::~LogAppend()
{
    close();
}

bool LogAppend::close()
{
    m_file.close();
    bool closed = m_file.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    // Closing the file releases its lock. (An interrupted close has closed it too.)
    if (m_fd >= 0 && ::close(m_fd) != 0 && errno != EINTR)
        closed = false;
    m_fd = -1;
#endif
    m_locked = false;
    return closed;
}

LogAppend::Lock LogAppend::lock(QDeadlineTimer deadline)
{
    if (m_locked)
        return Lock::Held;
#ifdef Q_OS_UNIX
    if (m_opened != Opened::Yes)
        return Lock::Unsupported;
#ifdef F_OFD_SETLK
    // Held by this open file, not by the process: two logs of one program never share a lock.
    constexpr int Command = F_OFD_SETLK;
#else
    constexpr int Command = F_SETLK;
#endif
    int pauseMs = 5;
    for (;;) {
        struct flock whole
        {
        };
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        whole.l_start = 0;
        whole.l_len = 0; // to the end, however far the file grows
        if (::fcntl(m_fd, Command, &whole) == 0) {
            m_locked = true;
            return Lock::Held;
        }
        if (errno == EINTR)
            continue;
        if (errno != EACCES && errno != EAGAIN)
            return Lock::Unsupported; // ENOLCK, EINVAL: no such locks here
        // Another program appends: that takes milliseconds.
        if (deadline.hasExpired())
            return Lock::Busy;
        QThread::msleep(std::min<qint64>(pauseMs, std::max<qint64>(1, deadline.remainingTime())));
        pauseMs = std::min(pauseMs * 2, 50);
    }
#else
    Q_UNUSED(deadline);
    return Lock::Unsupported;
#endif
}

} // namespace nibnib
