#include "core/classlog/logappend.h"

#include "core/records/recordfilelock.h"

#include <algorithm>
#include <QThread>

namespace nibnib {

LogAppend::LogAppend(const QString& path) : m_file(path)
{
    // Looked at before anything is opened: opening a FIFO or a device may block or have effects
    // of its own.
    if (standsInTheWay(path)) {
        m_opened = Opened::NotAFile;
        return;
    }
    // The same again as the file is opened, in case something was put there since.
    switch (m_os.openForAppend(path)) {
    case RecordFileOsLock::Opened::Yes:
        break;
    case RecordFileOsLock::Opened::NotAFile:
        m_opened = Opened::NotAFile;
        return;
    case RecordFileOsLock::Opened::No:
        m_opened = standsInTheWay(path) ? Opened::NotAFile : Opened::No;
        return;
    }
    if (!m_os.openFile(m_file))
        return;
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
    // Closing the file releases its lock.
    if (!m_os.close())
        closed = false;
    m_locked = false;
    return closed;
}

LogAppend::Lock LogAppend::lock(QDeadlineTimer deadline)
{
    if (m_locked)
        return Lock::Held;
    if (m_opened != Opened::Yes)
        return Lock::Unsupported;
    int pauseMs = 5;
    for (;;) {
        switch (m_os.tryLock()) {
        case RecordFileOsLock::Try::Locked:
            m_locked = true;
            return Lock::Held;
        case RecordFileOsLock::Try::Failed:
            return Lock::Unsupported; // no such locks here
        case RecordFileOsLock::Try::Busy:
            break;
        }
        // Another program appends: that takes milliseconds.
        if (deadline.hasExpired())
            return Lock::Busy;
        QThread::msleep(std::min<qint64>(pauseMs, std::max<qint64>(1, deadline.remainingTime())));
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

} // namespace nibnib
