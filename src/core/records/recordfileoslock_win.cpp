// The operating-system lock of a record file and of the answer log on Windows: LockFileEx on a
// handle of the file's own, which a Windows file server (SMB) holds for every computer using the
// file. The lock belongs to this handle: the program's other opens of the file, and closing them,
// leave it alone. The answer log's opening for appending is here too.
#include "core/records/recordfileoslock.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace nibnib {

namespace {

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

OVERLAPPED lockedByte()
{
    OVERLAPPED at{};
    at.Offset = DWORD(RecordFileOsLock::LockOffset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(quint64(RecordFileOsLock::LockOffset) >> 32);
    return at;
}

// Opens the file without creating it. Every sharing is allowed, so that another program may
// still read, write or replace the file while this handle is open.
HANDLE openExisting(const QString& path, DWORD access)
{
    const QString native = QDir::toNativeSeparators(path);
    return CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

RecordFileOsLock::~RecordFileOsLock()
{
    close();
}

bool RecordFileOsLock::open(const QString& path)
{
    close();
    const HANDLE file = openExisting(path, GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A folder is not opened this way; a device or a pipe is not a record file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return false;
    }
    m_handle = reinterpret_cast<qintptr>(file);
    m_path = path;
    return true;
}

RecordFileOsLock::Opened RecordFileOsLock::openForAppend(const QString& path)
{
    close();
    // Appending without FILE_WRITE_DATA: every write goes to the file's end, wherever another
    // program has put it. A link (or any other reparse point) is opened itself, not followed;
    // a folder is not opened this way.
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ | FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Opened::No;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(file);
        return Opened::NotAFile;
    }
    m_handle = reinterpret_cast<qintptr>(file);
    m_path = path;
    m_append = true;
    return Opened::Yes;
}

RecordFileOsLock::Try RecordFileOsLock::tryLock()
{
    if (!isOpen())
        return Try::Failed;
    OVERLAPPED at = lockedByte();
    if (LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        m_locked = true;
        return Try::Locked;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? Try::Busy : Try::Failed;
}

bool RecordFileOsLock::stillAt(const QString& path) const
{
    BY_HANDLE_FILE_INFORMATION held{};
    BY_HANDLE_FILE_INFORMATION named{};
    if (!isOpen() || !GetFileInformationByHandle(handleOf(m_handle), &held))
        return false;
    // Only the file's identity is read.
    const HANDLE other = openExisting(path, FILE_READ_ATTRIBUTES);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    const bool read = GetFileInformationByHandle(other, &named);
    CloseHandle(other);
    return read && held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
}

bool RecordFileOsLock::openFile(QFile& file) const
{
    // A second open of the same file: the locked byte lies beyond the file's end, so this handle
    // reads and writes the file freely, and closing it leaves the lock alone.
    if (!isOpen())
        return false;
    if (m_append) {
        // A descriptor on a copy of the appending handle: the C runtime writes each buffer with
        // one WriteFile, at the end. The copy shares this open of the file, so closing it leaves
        // the lock alone.
        HANDLE copy = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), handleOf(m_handle), GetCurrentProcess(), &copy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            return false;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_APPEND | _O_BINARY);
        if (fd < 0) {
            CloseHandle(copy);
            return false;
        }
        if (file.open(fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle))
            return true;
        _close(fd);
        return false;
    }
    file.setFileName(m_path);
    return file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly);
}

bool RecordFileOsLock::close()
{
    if (!isOpen())
        return true;
    if (m_locked) {
        OVERLAPPED at = lockedByte();
        UnlockFileEx(handleOf(m_handle), 0, 1, 0, &at);
    }
    const bool closed = CloseHandle(handleOf(m_handle));
    m_handle = InvalidHandle;
    m_locked = false;
    m_classic = false; // Windows locks always belong to their handle
    m_append = false;
    m_path.clear();
    return closed;
}

RecordFileOsLock::Identity RecordFileOsLock::identityOf(const QString&)
{
    return {};
}

RecordFileOsLock::Exchange RecordFileOsLock::exchangeIfUnchanged(const QString&, const QByteArray&,
                                                                 const Identity&)
{
    return Exchange::NotDone;
}

} // namespace nibnib
