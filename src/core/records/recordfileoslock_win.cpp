// The record file's operating-system lock on Windows: LockFileEx on a handle of the file's own,
// which a Windows file server (SMB) holds for every computer using the file. The lock belongs to
// this handle: the program's other opens of the file, and closing them, leave it alone.
#include "recordfileoslock.h"

#include <QDir>
#include <QFile>
#include <QString>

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
    file.setFileName(m_path);
    return file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly);
}

void RecordFileOsLock::close()
{
    if (!isOpen())
        return;
    if (m_locked) {
        OVERLAPPED at = lockedByte();
        UnlockFileEx(handleOf(m_handle), 0, 1, 0, &at);
    }
    CloseHandle(handleOf(m_handle));
    m_handle = InvalidHandle;
    m_locked = false;
    m_classic = false; // Windows locks always belong to their handle
    m_path.clear();
}

} // namespace nibnib
