#pragma once
// A file that several programs append lines to at once (the answer log of a shared folder),
// opened so that nothing but a regular file is ever written and opening never blocks, and held
// with the operating system's lock on the file itself while lines are appended. The native calls
// for both are behind RecordFileOsLock (one file per platform).

#include "core/records/recordfileoslock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QString>

namespace nibnib {

class LogAppend
{
public:
    enum class Opened
    {
        Yes,
        NotAFile, // something else stands at the path (a FIFO, a link, a folder, a device)
        No,       // missing and cannot be made, or not writable
    };
    enum class Lock
    {
        Held,        // this program holds the file
        Busy,        // another program held it for the whole wait
        Unsupported, // the file system keeps no such locks: lines go in whole writes only
    };

    // Opens the file for reading and appending, creating it when missing.
    explicit LogAppend(const QString& path);
    ~LogAppend();
    LogAppend(const LogAppend&) = delete;
    LogAppend& operator=(const LogAppend&) = delete;

    Opened opened() const { return m_opened; }
    QFile& file() { return m_file; }
    // The exclusive lock on the file that every program appending to it takes (the byte the
    // record files' lock takes; NFS and SMB servers pass it on), tried until the deadline.
    // Released when this object ends.
    Lock lock(QDeadlineTimer deadline);
    // Closes the file (and so releases its lock). False when the close reported an error: a
    // file system on a server may report a failed write only then.
    bool close();

private:
    QFile m_file;
    RecordFileOsLock m_os;
    Opened m_opened = Opened::No;
    bool m_locked = false;
};

} // namespace nibnib
