#pragma once
// How a record file (and the answer log) is locked by the operating system: an exclusive lock on
// one byte of the file itself, which the file servers of a shared folder (NFS, SMB) pass on to
// every computer using the file. One implementation per platform, each in a file of its own
// (recordfileoslock_unix.cpp, recordfileoslock_win.cpp); the native calls are only there, the
// answer log's safe opening for appending too.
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

    enum class Opened
    {
        Yes,
        NotAFile, // something else stands at the path (a FIFO, a link, a folder, a device)
        No,       // missing and cannot be made, or not writable
    };

    RecordFileOsLock() = default;
    ~RecordFileOsLock();
    RecordFileOsLock(const RecordFileOsLock&) = delete;
    RecordFileOsLock& operator=(const RecordFileOsLock&) = delete;

    // Opens the file at path for reading and writing; never creates it, never opens anything but
    // a regular file. False when it cannot be opened so (missing, read-only, not a file).
    bool open(const QString& path);
    // Opens the file for reading and appending, creating it when missing (with this account's
    // ordinary access). A link is never followed, a FIFO never waited on, and only a regular file
    // is kept, looked at again once it is open.
    Opened openForAppend(const QString& path);
    bool isOpen() const { return m_handle != InvalidHandle; }
    // One try at the lock, without waiting.
    Try tryLock();
    // The path still names the opened file: it has not been replaced whole (a rename over it)
    // or removed since it was opened.
    bool stillAt(const QString& path) const;
    // Opens `file` on the locked file, for reading it and writing it in place while the lock is
    // held (closing it never lets the lock go). Opened for appending, `file` only appends.
    bool openFile(QFile& file) const;
    // Lets the lock go and closes the file. False when closing reported an error: a file server
    // may report a failed write only then.
    bool close();

    // The locked byte.
    static constexpr qint64 LockOffset = 0x40000000;

    // Which file a path names, and its size and time, exactly (not valid where there is none, or
    // on a system without the exchange below).
    struct Identity
    {
        bool valid = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const QString& path);
    enum class Exchange
    {
        Done,    // the file is the new bytes, and what it replaced was the file as `expected`
        Changed, // another writer's file had taken the path: left there, nothing written
        NotDone, // the system or the folder cannot exchange two files: write the usual way
    };
    // Puts a new file with these bytes at the path, atomically exchanged with the file there, and
    // looks at what it replaced: a program that knows no lock of this program's (a WebDAV server
    // serving the same folder) may have replaced the file since it was read.
    static Exchange exchangeIfUnchanged(const QString& path, const QByteArray& bytes,
                                        const Identity& expected);

private:
    static constexpr qintptr InvalidHandle = -1;
    qintptr m_handle = InvalidHandle; // a file descriptor, or a Windows HANDLE
    bool m_locked = false;
    bool m_classic = false; // a process-wide lock (no open-file-description locks here)
    bool m_append = false;  // opened for appending
    QString m_path;         // where the file was opened (Windows opens it again by name)
};

} // namespace nibnib
