#pragma once
// How a record file is locked by the operating system: an exclusive lock on one byte of the file
// itself, which the file servers of a shared folder (NFS, SMB) pass on to every computer using the
// file. One implementation per platform, each in a file of its own (recordfileoslock_unix.cpp,
// recordfileoslock_win.cpp); the native calls are only there.
//
// The byte lies far beyond the end of any record file, so that reading and writing the file is
// never stopped by the lock (Windows enforces locked ranges on every other handle), and within
// the first 2 GiB, which old servers' 32-bit lock ranges reach.

#include <QString>

class QFile;

namespace nibnib {

class RecordFileOsLock
{
public:
    enum class Try
    {
        Locked, // this program holds the lock
        Busy,   // another program (or another open of the file) holds it
        Failed, // this file cannot be locked (the file system or its server keeps no locks)
    };

    RecordFileOsLock() = default;
    ~RecordFileOsLock();
    RecordFileOsLock(const RecordFileOsLock&) = delete;
    RecordFileOsLock& operator=(const RecordFileOsLock&) = delete;

    // Opens the file at path for reading and writing; never creates it, never opens anything but
    // a regular file. False when it cannot be opened so (missing, read-only, not a file).
    bool open(const QString& path);
    bool isOpen() const { return m_handle != InvalidHandle; }
    // One try at the lock, without waiting.
    Try tryLock();
    // The path still names the opened file: it has not been replaced whole (a rename over it)
    // or removed since it was opened.
    bool stillAt(const QString& path) const;
    // Opens `file` on the locked file, for reading it and writing it in place while the lock is
    // held (closing it never lets the lock go).
    bool openFile(QFile& file) const;
    // Lets the lock go and closes the file.
    void close();

    // The locked byte.
    static constexpr qint64 LockOffset = 0x40000000;

private:
    static constexpr qintptr InvalidHandle = -1;
    qintptr m_handle = InvalidHandle; // a file descriptor, or a Windows HANDLE
    bool m_locked = false;
    bool m_classic = false; // a process-wide lock (no open-file-description locks here)
    QString m_path;         // where the file was opened (Windows opens it again by name)
};

} // namespace nibnib
